// Reading the small files of an installation: a version directory's
// "manifest.json" and the install root's "tavik.ini".
#pragma once

#include <string_view>

#include "parsing/text.h"

namespace Parsing {

enum class ManifestResult {
  kOk,
  kNotJson,       // the bytes are not a JSON document
  kNoLaunchName,  // no "launchName" string member, or an empty one
};

// The manifest's "launchName" as text. Whether it names a file inside the
// directory is for the caller to decide.
ManifestResult ReadManifestLaunchName(std::string_view bytes, Text& launchName);

// The version directory name that "tavik.ini" holds: its whole UTF-8 content.
Text ReadVersionFileName(std::string_view bytes);

}  // namespace Parsing
