// The launcher's tidy-up after a successful start: the version file, stale
// version directories and the deprecated start-up entry (the pinned task-bar
// repair has its own file).
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "files/canonical_path.h"
#include "base/command_path.h"
#include "files/directory_util.h"
#include "files/file_util.h"
#include "install/install_layout.h"
#include "launcher_app.h"
#include "base/log.h"
#include "install/parked_dirs.h"
#include "base/path_util.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "base/string_util.h"
#include "install/version_dirs.h"

namespace {

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

void CLauncherApp::_WriteVersionFile() {
  LogInfo(L"Write '%s' to tavik.ini", m_versionName.c_str());
  const std::wstring path = Utils::PathJoin(m_installDir, Utils::kVersionFileName);
  const std::string text = Utils::WideToUtf8(m_versionName);
  if (Utils::WriteStringToFile(path, text) != static_cast<int>(text.size())) {
    LogError(L"Write '%s' fail, error=%d", path.c_str(), static_cast<int>(::GetLastError()));
  }
}

void CLauncherApp::_DeleteOldVersionDirs() {
  if (m_versionName.empty()) return;
  LogInfo(L"Delete electron directory except %s", m_versionName.c_str());
  std::vector<std::wstring> versionDirs;
  Utils::ListVersionDirs(m_config, m_installDir, versionDirs);
  for (const std::wstring& dir : versionDirs) {
    if (EqualsNoCase(Utils::GetFileName(dir, true), m_versionName)) continue;
    LogInfo(L"Delete directory %s", dir.c_str());
    Utils::DeleteDirectoryTree(dir);
  }
  // Parked directories whose executable is already gone (a deletion cut
  // short) are no version directories any more, and still the installation's.
  Utils::ForEachParkedDirectory(m_installDir, [](const std::wstring& dir) {
    LogInfo(L"Delete directory %s", dir.c_str());
    Utils::DeleteDirectoryTree(dir);
  });
  std::vector<std::wstring> emptyDirs;
  Utils::ListEmptySubdirs(m_installDir, emptyDirs);
  for (const std::wstring& dir : emptyDirs) {
    LogInfo(L"Delete empty directory %s", dir.c_str());
    ::RemoveDirectoryW(dir.c_str());
  }
}

void CLauncherApp::_CleanDeprecatedStartItem() {
  const std::wstring path = Utils::ExtractCommandPath(Utils::RegReadString(
      HKEY_CURRENT_USER, Utils::kRunKey, Utils::kDeprecatedAutoRunValue, L""));
  if (path.empty()) return;
  LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem Found startup item {Tavik} = \"%s\", "
          L"m_currentExePath: \"%s\"",
          path.c_str(), m_currentExePath.c_str());
  // An entry of another installation is left to that installation.
  if (!Utils::IsSamePath(Utils::GetDirectory(path), m_installDir)) return;
  LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem Found startup item matched current exe");
  if (Utils::PathExists(path)) {
    if (EqualsNoCase(m_config.m_productInfoKey, L"Tavik")) {
      LogInfo(L"InstallUtils::CleanDeprecatedStartItem StartItem valid and up-to-date, do nothing");
      return;
    }
    LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem m_appUserModelId {%s} is not over-sea "
            L"{Tavik}, try to reWrite",
            m_config.m_productInfoKey.c_str());
  } else {
    LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem Target file %s not exist, try to reWrite",
            path.c_str());
  }
  LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem::modify RemoveDeprecatedStartItem and add "
          L"auto run item %s",
          m_config.m_autolaunchKey.c_str());
  Utils::RegRemoveValue(HKEY_CURRENT_USER, Utils::kRunKey, Utils::kDeprecatedAutoRunValue);
  Utils::SetAutoRun(m_config.m_autolaunchKey, L"\"" + m_currentExePath + L"\"");
}
