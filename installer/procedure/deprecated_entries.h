// Repair of the start-up and uninstall entries that older installers of the
// product family registered under the fixed name "Tavik". Entries that point
// into the install root being installed are moved to the configured names or
// removed; entries of other installations are left alone. Nothing here can
// fail an install: problems are logged and ignored.
#pragma once

#include <string>

#include "config/product_config.h"

namespace InstallUtils {

// Removes the "Tavik" uninstall entry when it starts an uninstaller in the
// folder of newUninstallerPath.
void CleanDeprecatedUninstallInfo(const std::wstring& newUninstallerPath);

// Moves the "Tavik" start-up value to config's autolaunch name when it starts
// a program in the folder of newLauncherPath.
void CleanDeprecatedStartItem(const std::wstring& newLauncherPath, const CProductConfig& config);

}  // namespace InstallUtils
