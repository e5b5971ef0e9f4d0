// The UI strings document: a lookup gives the member's text or nothing, for
// every key and language the document holds and for some it does not.
#include <string>

#include "parsing/json_util.h"
#include "parsing/ui_documents.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

TAVIK_FUZZ_TARGET(ui_strings) {
  const Parsing::JsonPtr strings = Parsing::ParseJson(FuzzInput::AsBytes(data, size));
  Parsing::Text text;
  FUZZ_CHECK(!Parsing::LookupUIString(strings.get(), nullptr, "en", text));
  FUZZ_CHECK(!Parsing::LookupUIString(strings.get(), "key", nullptr, text));
  if (!cJSON_IsObject(strings.get())) {
    FUZZ_CHECK(!Parsing::LookupUIString(strings.get(), "key", "en", text));
    return 0;
  }
  for (const cJSON* entry = strings->child; entry != nullptr; entry = entry->next) {
    if (entry->string == nullptr) continue;
    for (const char* language : {"cn", "en", "jp", "xx"}) {
      const bool found = Parsing::LookupUIString(strings.get(), entry->string, language, text);
      const char* member = Parsing::GetJsonStringMember(
          cJSON_GetObjectItem(strings.get(), entry->string), language);
      // Found exactly when the entry the lookup reaches has a non-empty text.
      const cJSON* reached = cJSON_GetObjectItem(strings.get(), entry->string);
      const bool expected = cJSON_IsObject(reached) && member != nullptr && *member != '\0';
      FUZZ_CHECK(found == expected);
      if (found) FUZZ_CHECK(text == Parsing::Utf8ToText(member));
    }
  }
  return 0;
}
