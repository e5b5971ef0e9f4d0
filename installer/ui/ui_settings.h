// The "installer_ui" member of the product configuration: attributes that a
// product edition sets on named controls of the install window.
#pragma once

#include <map>
#include <string>

#include <cJSON.h>

namespace InstallUI {

// Control name → (attribute name → value).
using UISettings = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

// Reads configuration["installer_ui"]: each member that is an object with a
// non-empty name becomes an entry when it has at least one attribute, that is
// a string member with a non-empty name. Everything else is skipped; a
// repeated name replaces the earlier one. A missing member gives no entries.
UISettings ReadUISettings(const cJSON* configuration);

}  // namespace InstallUI
