// The launcher's tidy-up after a successful start: the version file, stale
// version directories and the deprecated start-up entry (the pinned task-bar
// repair has its own file).
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "files/directory_util.h"
#include "files/file_util.h"
#include "install/install_layout.h"
#include "install/parked_dirs.h"
#include "install/start_item_cleanup.h"
#include "install/version_dirs.h"
#include "launcher_app.h"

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
  Utils::CleanDeprecatedStartItem(m_currentExePath, m_config,
                                  {L"CLauncherApp::_CleanDeprecatedStartItem", L"m_currentExePath",
                                   L"current exe"});
}
