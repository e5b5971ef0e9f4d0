// Registry helpers of the MSI deployment commands: user profiles, hive
// sub-keys, the privileges for loading other users' hives, and the Active
// Setup version text. The commands themselves are members of CInstallApp.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One user profile of the machine.
struct CUserProfileInfo {
  std::wstring m_sid;
  std::wstring m_profileDir;
  bool m_hiveLoaded = false;  // loaded under HKEY_USERS by this run
};

// Profiles listed under ProfileList that name a profile directory.
std::vector<CUserProfileInfo> EnumAllUsersRegistry();

// Enables SeDebugPrivilege, SeBackupPrivilege and SeRestorePrivilege for the
// process (hive loading needs the last two).
void GrandProcessPrivilege();

// Names of the key's direct sub-keys; names that cannot be read are skipped.
std::vector<std::wstring> EnumRegSubKeys(HKEY key);

namespace InstallUtils {

// Whether id is a registry-safe component identifier: a GUID in braces
// ({xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}, hexadecimal digits), so that it can
// never name another key or a parent of one in the deletions.
bool IsValidComponentId(const std::wstring& id);

// "a,b,c,d" from the four bytes of the version seed, high byte first.
std::wstring FormatActiveSetupVersion(DWORD seed);

// The machine-wide component key (the 32-bit view's path on 64-bit Windows).
std::wstring ActiveSetupComponentKey(const std::wstring& componentId, bool is64BitSystem);

}  // namespace InstallUtils
