// Reading what the install window takes from the product's documents: the
// per-control settings of the configuration and the UI strings.
#pragma once

#include <cJSON.h>

#include <map>

#include "parsing/text.h"

namespace Parsing {

// Control name → (attribute name → value).
using UISettingsText = std::map<Text, std::map<Text, Text>>;

// Reads configuration["installer_ui"]: each member that is an object with a
// non-empty name becomes an entry when it has at least one attribute, that is
// a string member with a non-empty name. Everything else is skipped; a
// repeated name replaces the earlier one. A missing member gives no entries.
UISettingsText ReadUISettings(const cJSON* configuration);

// strings[key][language] when key names an object whose language member is a
// non-empty string. key and language are matched as cJSON's lookup does.
bool LookupUIString(const cJSON* strings, const char* key, const char* language, Text& text);

}  // namespace Parsing
