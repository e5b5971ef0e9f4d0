/*
 * Keeps Active Setup in step with a machine-wide MSI deployment. Windows compares the machine's
 * component version with each user's own record at logon and runs the component when that record
 * is missing or older. An install therefore deletes the users' records and raises the machine
 * version, while an uninstall removes the machine key and then the records. To reach users who are
 * not logged on, their registry hives are loaded under HKEY_USERS, handled in the same pass as
 * those already there, and unloaded again. The component GUID is checked before any of this,
 * because it becomes part of the key paths being deleted.
 */
#include "msi/active_setup.h"

#include <cwctype>
#include <cwchar>

#include "app/elevation.h"
#include "app/os_version.h"
#include "app/system_bitness.h"
#include "base/format.h"
#include "base/log.h"
#include "base/unique_resource.h"
#include "install_app.h"
#include "registry/registry_util.h"
#include "results/installer_exit_codes.h"

namespace {

// The %s is the component GUID. Wow6432Node is spelled out in the path, so the key does not depend
// on registry redirection.
constexpr wchar_t kComponentKey32On64[] =
    L"Software\\Wow6432Node\\Microsoft\\Active Setup\\Installed Components\\%s";
constexpr wchar_t kComponentKeyNative[] =
    L"Software\\Microsoft\\Active Setup\\Installed Components\\%s";
// The first %s is the user's security identifier, the second the component GUID; both user formats
// take them in this order.
constexpr wchar_t kUserRecord32[] =
    L"%s\\Software\\Wow6432Node\\Microsoft\\Active Setup\\Installed Components\\%s";
constexpr wchar_t kUserRecordNative[] =
    L"%s\\Software\\Microsoft\\Active Setup\\Installed Components\\%s";
constexpr wchar_t kProfileList[] =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Security identifiers of this length or shorter are the service accounts
// (S-1-5-18, -19, -20) and ".DEFAULT"; they have no Active Setup records.
constexpr size_t kServiceSidLength = 8;

int LastError() { return static_cast<int>(::GetLastError()); }

}  // namespace

// The count is read once, so the result is a snapshot. A failed query gives an empty list, which
// callers cannot tell from a key without sub-keys.
std::vector<std::wstring> EnumRegSubKeys(HKEY key) {
  std::vector<std::wstring> names;
  DWORD count = 0;
  if (::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return names;
  }
  for (DWORD i = 0; i < count; ++i) {
    wchar_t name[256] = {};
    // Set anew each round, because the call replaces the buffer size with the length of the name
    // it returned.
    DWORD length = 255;
    if (::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
      names.emplace_back(name, length);
    }
  }
  return names;
}

// Each sub-key of ProfileList is named by a security identifier, which becomes m_sid. When the
// list cannot be opened the result is empty, and the caller then works only on hives that are
// already loaded.
std::vector<CUserProfileInfo> EnumAllUsersRegistry() {
  std::vector<CUserProfileInfo> profiles;
  Utils::UniqueRegKey list;
  const LONG status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileList, 0, KEY_READ, list.put());
  if (status != ERROR_SUCCESS) {
    LogError(L"EnumAllUsersRegistry, RegOpenKeyExW failed, error=%d", static_cast<int>(status));
    return profiles;
  }
  for (const std::wstring& sid : EnumRegSubKeys(list.get())) {
    std::wstring dir;
    const LSTATUS read = Utils::TryRegReadString(list.get(), sid, L"ProfileImagePath", dir);
    // Without a directory there is no path to the user's hive file, so the profile is dropped and
    // the others continue.
    if (read != ERROR_SUCCESS || dir.empty()) {
      LogError(L"EnumAllUsersRegistry, ReadRegString ProfileImagePath failed, sid=%s, error=%d",
               sid.c_str(), static_cast<int>(read));
      continue;
    }
    CUserProfileInfo profile;
    profile.m_sid = sid;
    profile.m_profileDir = dir;
    profiles.push_back(profile);
  }
  return profiles;
}

// Enables privileges the token already holds; it cannot add new ones. Nothing is returned, so a
// failure shows up only in the log and in the hive loads that follow.
void GrandProcessPrivilege() {
  Utils::UniqueHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                          token.put())) {
    return;
  }
  const wchar_t* names[] = {L"SeDebugPrivilege", L"SeBackupPrivilege", L"SeRestorePrivilege"};
  // TOKEN_PRIVILEGES declares room for one entry; three need the larger layout.
  struct {
    // A count followed directly by the entries matches TOKEN_PRIVILEGES, which the cast below
    // relies on. The array size, the count, the list of names and the loop bound must change
    // together.
    DWORD count;
    LUID_AND_ATTRIBUTES entries[3];
  } privileges = {};
  privileges.count = 3;
  for (int i = 0; i < 3; ++i) {
    if (!::LookupPrivilegeValueW(nullptr, names[i], &privileges.entries[i].Luid)) {
      LogError(L"GrandProcessPrivilege, LookupPrivilegeValue failed, error=%d", LastError());
      // One unknown name gives up on all three, since the token is adjusted only after the loop.
      return;
    }
    privileges.entries[i].Attributes = SE_PRIVILEGE_ENABLED;
  }
  ::SetLastError(ERROR_SUCCESS);
  // The call returns TRUE even when the token lacks some of the privileges and reports that only
  // as ERROR_NOT_ALL_ASSIGNED, so the last error, cleared just before, is tested too.
  if (!::AdjustTokenPrivileges(token.get(), FALSE,
                               reinterpret_cast<TOKEN_PRIVILEGES*>(&privileges), 0, nullptr,
                               nullptr) ||
      ::GetLastError() != ERROR_SUCCESS) {
    LogError(L"GrandProcessPrivilege, AdjustTokenPrivileges failed, error=%d", LastError());
  }
}

namespace InstallUtils {

// In the pattern a dot stands for one hexadecimal digit and each other character for itself. The
// length test (38 characters) comes first and keeps the index inside the pattern. A backslash
// matches no position, so the id cannot extend a key path.
bool IsValidComponentId(const std::wstring& id) {
  static const wchar_t kPattern[] = L"{........-....-....-....-............}";
  if (id.size() != wcslen(kPattern)) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    if (kPattern[i] == L'.') {
      if (!iswxdigit(id[i])) return false;
    } else if (id[i] != kPattern[i]) {
      return false;
    }
  }
  return true;
}

// Seed 1 gives "0,0,0,1", 255 gives "0,0,0,255" and 256 gives "0,0,1,0", so a higher seed also
// reads as a higher version. Active Setup expects commas here, not dots.
std::wstring FormatActiveSetupVersion(DWORD seed) {
  return Utils::FormatString(L"%d,%d,%d,%d", static_cast<int>(seed >> 24),
                             static_cast<int>((seed >> 16) & 255), static_cast<int>((seed >> 8) & 255),
                             static_cast<int>(seed & 255));
}

// The version update and the uninstall both build their path here, so the key removed is the one
// that was written.
std::wstring ActiveSetupComponentKey(const std::wstring& componentId, bool is64BitSystem) {
  return Utils::FormatString(is64BitSystem ? kComponentKey32On64 : kComponentKeyNative,
                             componentId.c_str());
}

}  // namespace InstallUtils

namespace {

// Whether the MSI commands may use guid; step names the command in the error.
bool CheckMsiUpgradeGuid(const std::wstring& guid, const wchar_t* step) {
  // Empty text would fail the pattern as well; testing it apart lets the log tell a missing option
  // from a malformed one.
  if (guid.empty()) {
    LogError(L"%s, MSI upgrade guid empty", step);
    return false;
  }
  if (!InstallUtils::IsValidComponentId(guid)) {
    LogError(L"%s, MSI upgrade guid invalid, guid=%s", step, guid.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Only a bad GUID changes the result; registry failures in either step are logged and the command
// still returns 0.
int CInstallApp::_RunMsiInstall() {
  const std::wstring guid = GetOption(L"msi_upgrade_guid");
  if (!CheckMsiUpgradeGuid(guid, L"CInstallApp::_RunMsiInstall")) return InstallerExit::kMsiGuidInvalid.result;
  _DeleteAllUsersActiveSetupFlag(guid);
  // Also reaches users whose record could not be deleted, since the version they have stored is
  // now the older one.
  _IncreaseActiveSetupVersion(guid);
  return 0;
}

int CInstallApp::_RunUninstallMsi() {
  const std::wstring guid = GetOption(L"msi_upgrade_guid");
  if (!CheckMsiUpgradeGuid(guid, L"CInstallApp::_RunUninstallMsi")) return InstallerExit::kMsiGuidInvalid.result;
  // Comes before the users' records: once the machine key is gone, a logon during the clean-up
  // finds no component to run and so writes no new record.
  _RunMsiUninstall(guid);
  _DeleteAllUsersActiveSetupFlag(guid);
  return 0;
}

void CInstallApp::_IncreaseActiveSetupVersion(const std::wstring& componentId) {
  const std::wstring key =
      InstallUtils::ActiveSetupComponentKey(componentId, Utils::Is64BitSystem());
  // Each log line carries the registry's status of its own call, which
  // does not set the thread's last error.
  DWORD seed = 0;
  const LSTATUS read = Utils::TryRegReadDword(HKEY_LOCAL_MACHINE, key, L"VersionSeed", seed);
  // Expected on a first install, where no seed exists yet: the warning is logged, next becomes 1
  // and the version "0,0,0,1".
  if (seed == 0) {
    LogWarn(L"CInstallApp::_IncreaseActiveSetupVersion, ReadRegDword value=0, node=%s, error=%d",
            key.c_str(), static_cast<int>(read));
  }
  const DWORD next = seed + 1;
  const LSTATUS seedWrite = Utils::TryRegWriteDword(HKEY_LOCAL_MACHINE, key, L"VersionSeed", next);
  if (seedWrite != ERROR_SUCCESS) {
    LogError(L"CInstallApp::_IncreaseActiveSetupVersion, WriteRegDword failed, node=%s, error=%d",
             key.c_str(), static_cast<int>(seedWrite));
  }
  const std::wstring version = InstallUtils::FormatActiveSetupVersion(next);
  LogError(L"CInstallApp::_IncreaseActiveSetupVersion, new version=%s", version.c_str());
  // Version is the value Windows compares at logon; VersionSeed is this code's own counter, kept
  // so that the text never has to be parsed back.
  const LSTATUS versionWrite =
      Utils::TryRegWriteString(HKEY_LOCAL_MACHINE, key, L"Version", version);
  if (versionWrite != ERROR_SUCCESS) {
    LogError(L"CInstallApp::_IncreaseActiveSetupVersion, WriteRegDword failed, node=%s, error=%d",
             key.c_str(), static_cast<int>(versionWrite));
  }
}

void CInstallApp::_RunMsiUninstall(const std::wstring& componentId) {
  const std::wstring key =
      InstallUtils::ActiveSetupComponentKey(componentId, Utils::Is64BitSystem());
  const LSTATUS status = Utils::TryRegRemoveKey(HKEY_LOCAL_MACHINE, key);
  if (status != ERROR_SUCCESS) {
    LogError(L"CInstallApp::_RunMsiUninstall, DeleteRegNode failed, node=%s, error=%d",
             key.c_str(), static_cast<int>(status));
  }
}

// Works in three phases: load the hives of the profiles, delete the records in whatever is under
// HKEY_USERS, then unload what was loaded here.
void CInstallApp::_DeleteAllUsersActiveSetupFlag(const std::wstring& componentId) {
  std::vector<CUserProfileInfo> profiles = EnumAllUsersRegistry();
  if (!profiles.empty()) {
    LogInfo(L"CInstallApp::_DeleteAllUsersActiveSetupFlag, found %d users",
            static_cast<int>(profiles.size()));
    // Must precede the loads, because RegLoadKeyW needs the backup and restore privileges enabled.
    GrandProcessPrivilege();
    for (CUserProfileInfo& profile : profiles) {
      // "S-1-5-18" has exactly 8 characters and is skipped; the identifiers of ordinary accounts,
      // starting "S-1-5-21-", are longer.
      if (profile.m_sid.size() <= kServiceSidLength) continue;
      const std::wstring hive = profile.m_profileDir + L"\\ntuser.dat";
      const LONG status = ::RegLoadKeyW(HKEY_USERS, profile.m_sid.c_str(), hive.c_str());
      // Normal for a user who is logged on, whose hive is in use. That hive is already under
      // HKEY_USERS, so the deletion below still covers it.
      if (status != ERROR_SUCCESS) {
        LogError(L"CInstallApp::_DeleteAllUsersActiveSetupFlag, RegLoadKeyW('%s', '%s') failed, "
                 L"error=%d",
                 profile.m_sid.c_str(), hive.c_str(), static_cast<int>(status));
        continue;
      }
      profile.m_hiveLoaded = true;
    }
  }
  // Outside the block above, so hives that are already loaded are handled even when no profile was
  // found.
  _DeleteOtherUsersActiveSetupFlag(componentId);
  for (const CUserProfileInfo& profile : profiles) {
    // The flag limits this to hives loaded by this run, leaving those of logged-on users alone. A
    // hive can be unloaded only when no key in it is open, so this waits until the deletion has
    // returned.
    if (profile.m_hiveLoaded) ::RegUnLoadKeyW(HKEY_USERS, profile.m_sid.c_str());
  }
}

void CInstallApp::_DeleteOtherUsersActiveSetupFlag(const std::wstring& componentId) {
  // Returning here still lets the caller unload its hives. Before Vista the administrator test is
  // not made.
  if (Utils::IsVistaOrLater() && !Utils::IsAdmin()) {
    LogError(L"CInstallApp::_DeleteOtherUsersActiveSetupFlag, not admin user, wont delete other "
             L"user's data");
    return;
  }
  Utils::UniqueRegKey users;
  const LONG status = ::RegOpenKeyExW(HKEY_USERS, nullptr, 0, KEY_READ, users.put());
  if (status != ERROR_SUCCESS) {
    LogError(L"CInstallApp::_DeleteOtherUsersActiveSetupFlag, RegOpenKeyEx failed, error=%d",
             static_cast<int>(status));
    return;
  }
  // Covers the hives the caller has just loaded as well as those of logged-on users.
  for (const std::wstring& name : EnumRegSubKeys(users.get())) {
    if (name.size() <= kServiceSidLength) continue;
    // A record can lie under either path, so both are tried for each user, and a failure on one
    // does not stop the other.
    const std::wstring view32 = Utils::FormatString(kUserRecord32, name.c_str(), componentId.c_str());
    LogInfo(L"CInstallApp::_DeleteOtherUsersActiveSetupFlag, other user DeleteRegNode '%s'",
            view32.c_str());
    const LSTATUS view32Status = Utils::TryRegRemoveKey(HKEY_USERS, view32);
    if (view32Status != ERROR_SUCCESS) {
      LogError(L"CInstallApp::_DeleteOtherUsersActiveSetupFlag,  other user DeleteRegNode('%s') "
               L"failed, error=%d",
               view32.c_str(), static_cast<int>(view32Status));
    }
    const std::wstring native =
        Utils::FormatString(kUserRecordNative, name.c_str(), componentId.c_str());
    LogInfo(L"CInstallApp::_DeleteAllUsersActiveSetupFlag, other user DeleteRegNode '%s'",
            native.c_str());
    const LSTATUS nativeStatus = Utils::TryRegRemoveKey(HKEY_USERS, native);
    if (nativeStatus != ERROR_SUCCESS) {
      LogError(L"CInstallApp::_DeleteOtherUsersActiveSetupFlag,  other user DeleteRegNode('%s') "
               L"failed, error=%d",
               native.c_str(), static_cast<int>(nativeStatus));
    }
  }
}
