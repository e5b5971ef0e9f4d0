// Where the installation lives: the registered install root, the default one
// under %LOCALAPPDATA%, and the roots and names older editions used.
#pragma once

#include <string>

#include "config/product_config.h"

namespace Utils {

// "Tavik-oversea.exe" when the English product name starts with "Tavik"
// (case-sensitive) and the product version is a beta; "Tavik.exe" otherwise.
std::wstring GetLegacyMainExeName(const CProductConfig& config);

// %LOCALAPPDATA%\Tavik-oversea\ or %LOCALAPPDATA%\Tavik\ (same rule), not
// created. With validate, empty unless it is an install root.
std::wstring GetLegacyInstallDir(const CProductConfig& config, bool validate);

// "InstallDir" of HKEY_CURRENT_USER\Software\Tavik as stored; empty when
// missing or empty, and with mustExist when the path does not exist.
std::wstring GetLegacyRegisteredInstallDir(bool mustExist);

// "InstallDir" of the product key with a trailing separator, or empty. With
// validate, a value that is not an install root gives empty.
std::wstring GetRegisteredInstallDir(const CProductConfig& config, bool validate);

// The validated registered install root, else %LOCALAPPDATA%\install_dir_name\.
// Nothing is created.
std::wstring GetInstallDir(const CProductConfig& config);

}  // namespace Utils
