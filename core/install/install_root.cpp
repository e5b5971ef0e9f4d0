/*
 * Works out install locations from the current user's registry and %LOCALAPPDATA%. The registered
 * root is used when it passes the install root test, else the default folder; the older names hang
 * on one rule about product name and beta version. Nothing is created or registered here.
 */
#include "install/install_root.h"

#include <windows.h>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/version_util.h"
#include "files/known_folders.h"
#include "install/install_layout.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"

namespace Utils {
namespace {

// Shared by the executable and folder lookups so that they agree: Tavik-oversea.exe goes with the
// Tavik-oversea folder.
bool IsLegacyOverseaEdition(const CProductConfig& config) {
  return StartsWith(config.m_productNameEn, L"Tavik") && IsBetaVersion(config.m_productVersion);
}

}  // namespace

std::wstring GetLegacyMainExeName(const CProductConfig& config) {
  return IsLegacyOverseaEdition(config) ? L"Tavik-oversea.exe" : L"Tavik.exe";
}

std::wstring GetLegacyInstallDir(const CProductConfig& config, bool validate) {
  const wchar_t* folder = IsLegacyOverseaEdition(config) ? L"Tavik-oversea" : L"Tavik";
  const std::wstring root = AppendSlash(GetLocalAppDataPath(folder));
  if (validate && !IsInstallRoot(root, config)) return std::wstring();
  return root;
}

std::wstring GetLegacyRegisteredInstallDir(bool mustExist) {
  const std::wstring stored =
      RegReadString(HKEY_CURRENT_USER, kLegacyProductKey, kProductInstallDirValue, std::wstring());
  // Existence is the whole test here, and no separator is added, unlike in
  // GetRegisteredInstallDir.
  if (stored.empty() || (mustExist && !PathExists(stored))) return std::wstring();
  return stored;
}

std::wstring GetRegisteredInstallDir(const CProductConfig& config, bool validate) {
  const std::wstring stored = RegReadString(HKEY_CURRENT_USER, GetProductRegistryKey(config),
                                            kProductInstallDirValue, std::wstring());
  if (stored.empty() || (validate && !IsInstallRoot(stored, config))) return std::wstring();
  return AppendSlash(stored);
}

std::wstring GetInstallDir(const CProductConfig& config) {
  // Validating lets a stale value, such as a deleted folder, fall through to the default, which is
  // itself returned untested and may not exist yet.
  const std::wstring registered = GetRegisteredInstallDir(config, true);
  if (!registered.empty()) return registered;
  return AppendSlash(GetLocalAppDataPath(config.m_installDirName));
}

}  // namespace Utils
