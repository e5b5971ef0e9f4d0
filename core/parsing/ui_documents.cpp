/*
 * Turns parsed cJSON trees into UTF-16 text for the install window, either as a map of all
 * controls or as one looked-up string. Missing or mistyped members pass through cJSON's type
 * tests, which are false for null, and are skipped or reported as not found.
 */
#include "parsing/ui_documents.h"

#include "parsing/json_util.h"

namespace Parsing {

UISettingsText ReadUISettings(const cJSON* configuration) {
  UISettingsText settings;
  const cJSON* members =
      configuration ? cJSON_GetObjectItem(configuration, "installer_ui") : nullptr;
  if (!cJSON_IsObject(members)) return settings;
  for (const cJSON* control = members->child; control; control = control->next) {
    if (!cJSON_IsObject(control) || !control->string || !*control->string) continue;
    std::map<Text, Text> attributes;
    for (const cJSON* attribute = control->child; attribute; attribute = attribute->next) {
      if (!cJSON_IsString(attribute) || !attribute->valuestring || !attribute->string ||
          !*attribute->string) {
        continue;
      }
      attributes[Utf8ToText(attribute->string)] = Utf8ToText(attribute->valuestring);
    }
    // The map is assigned whole, so a repeated control's attributes are not merged with the
    // earlier ones; a repeat without usable attributes leaves the earlier entry standing.
    if (!attributes.empty()) settings[Utf8ToText(control->string)] = std::move(attributes);
  }
  return settings;
}

bool LookupUIString(const cJSON* strings, const char* key, const char* language, Text& text) {
  if (key == nullptr || language == nullptr) return false;
  const cJSON* entry = cJSON_GetObjectItem(strings, key);
  if (!cJSON_IsObject(entry)) return false;
  const char* value = GetJsonStringMember(entry, language);
  if (value == nullptr || *value == '\0') return false;
  // text is written only on success, so a caller's preset value survives a failed lookup.
  text = Utf8ToText(value);
  return true;
}

}  // namespace Parsing
