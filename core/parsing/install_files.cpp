/*
 * Turns the bytes of two small installation files into text, leaving launchName untouched unless
 * the result is kOk.
 */
#include "parsing/install_files.h"

#include "parsing/json_util.h"

namespace Parsing {

ManifestResult ReadManifestLaunchName(std::string_view bytes, Text& launchName) {
  const JsonPtr manifest = ParseJson(bytes);
  if (!manifest) return ManifestResult::kNotJson;
  // Points into the manifest's tree, so it is converted while that lives.
  const char* name = GetJsonStringMember(manifest.get(), "launchName");
  if (name == nullptr || *name == '\0') return ManifestResult::kNoLaunchName;
  launchName = Utf8ToText(name);
  return ManifestResult::kOk;
}

Text ReadVersionFileName(std::string_view bytes) { return Utf8ToText(bytes); }

}  // namespace Parsing
