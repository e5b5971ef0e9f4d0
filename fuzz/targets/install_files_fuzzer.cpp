// A version directory's manifest and the install root's version file, as
// read from any bytes.
#include <string>

#include "parsing/install_files.h"
#include "parsing/json_util.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

TAVIK_FUZZ_TARGET(install_files) {
  const std::string_view bytes = FuzzInput::AsBytes(data, size);
  Parsing::Text launchName;
  const Parsing::ManifestResult result = Parsing::ReadManifestLaunchName(bytes, launchName);
  const Parsing::JsonPtr document = Parsing::ParseJson(bytes);
  FUZZ_CHECK((result == Parsing::ManifestResult::kNotJson) == !document);
  if (result == Parsing::ManifestResult::kOk) {
    FUZZ_CHECK(!launchName.empty());
    FUZZ_CHECK(launchName == Parsing::Utf8ToText(
                                 Parsing::GetJsonStringMember(document.get(), "launchName")));
  } else {
    FUZZ_CHECK(launchName.empty());
  }
  // The version file holds its name as UTF-8: never more units than bytes.
  FUZZ_CHECK(Parsing::ReadVersionFileName(bytes).size() <= bytes.size());
  return 0;
}
