// The launcher's tidy-up after a successful start: version file, pinned
// task-bar shortcuts, stale version directories, deprecated start-up entry.
#include <windows.h>

#include <vector>

#include "command_path.h"
#include "directory_util.h"
#include "file_util.h"
#include "install_layout.h"
#include "known_folders.h"
#include "launcher_app.h"
#include "log.h"
#include "path_util.h"
#include "registry_records.h"
#include "registry_util.h"
#include "shortcuts.h"
#include "string_util.h"

namespace {

constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

void CLauncherApp::_WriteVersionFile() {
  LogInfo(L"Write '%s' to tavik.ini", m_versionName.c_str());
  const std::wstring path = Utils::PathJoin(m_installDir, m_config.m_versionFileName);
  const std::string text = Utils::WideToUtf8(m_versionName);
  if (Utils::WriteStringToFile(path, text) != static_cast<int>(text.size())) {
    LogError(L"Write '%s' fail, error=%d", path.c_str(), static_cast<int>(::GetLastError()));
  }
}

void CLauncherApp::UpdateDeprecatedPinnedTaskBar() {
  const std::wstring folder =
      Utils::GetAppDataPath(L"Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar");
  std::vector<CShortcutInfo> pinned;
  Utils::EnumShortcuts(
      folder,
      [this](const CShortcutInfo& info, bool* match, bool*) {
        *match = Utils::StartsWith(info.m_targetPath, m_installDir);
      },
      &pinned);
  if (!pinned.empty() && m_appUserModelId.empty()) {
    m_appUserModelId = L"com.electron." + m_config.m_productInfoKey;
  }
  for (const CShortcutInfo& link : pinned) {
    LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut, lnkpath = %s, exePath = %s",
            link.m_lnkPath.c_str(), link.m_targetPath.c_str());
    bool redirect = false;
    if (!PathExists(link.m_targetPath)) {
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut exeFile not exist, try to "
              L"redirect");
      redirect = true;
    } else {
      const std::wstring name = Utils::GetFileName(link.m_targetPath, true);
      if (EqualsNoCase(name, L"Tavik.exe") || EqualsNoCase(name, m_config.m_exeFileName)) {
        LogInfo(L"UpdateDeprecatedPinnedTaskBar:: lnk name {%s} match products{Tavik.exe, %s}, "
                L"continue_check",
                name.c_str(), m_config.m_exeFileName.c_str());
        if (!EqualsNoCase(link.m_targetPath, m_mainExePath)) {
          LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut exeFile not up-to-date, now "
                  L"exe is %s, latest exe is %s, try to redirect",
                  link.m_targetPath.c_str(), m_mainExePath.c_str());
          redirect = true;
        } else if (!EqualsNoCase(link.m_appId, m_appUserModelId)) {
          LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut Appid not valid, now is "
                  L"\"%s\", should be \"%s\", try to redirect",
                  link.m_appId.c_str(), m_appUserModelId.c_str());
          redirect = true;
        }
      }
    }
    if (redirect) {
      Utils::UpdateShortcut(link.m_lnkPath, m_mainExePath, L"", m_mainExeDir, m_mainExePath, 0,
                            m_appUserModelId);
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: PinnedTaskBar Lnked_exe redirect => %s",
              m_mainExePath.c_str());
    } else {
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: PinnedTaskBar Lnked_exe is still valid and "
              L"up-to-date, do nothing");
    }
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
  std::vector<std::wstring> emptyDirs;
  Utils::ListEmptySubdirs(m_installDir, emptyDirs);
  for (const std::wstring& dir : emptyDirs) {
    LogInfo(L"Delete empty directory %s", dir.c_str());
    ::RemoveDirectoryW(dir.c_str());
  }
}

void CLauncherApp::_CleanDeprecatedStartItem() {
  const std::wstring path = InstallUtils::ExtractCommandPath(
      Utils::RegReadString(HKEY_CURRENT_USER, kRunKey, L"Tavik", L""));
  if (path.empty()) return;
  LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem Found startup item {Tavik} = \"%s\", "
          L"m_currentExePath: \"%s\"",
          path.c_str(), m_currentExePath.c_str());
  if (!EqualsNoCase(Utils::GetDirectory(path), m_installDir)) return;
  LogInfo(L"CLauncherApp::_CleanDeprecatedStartItem Found startup item matched current exe");
  if (PathExists(path)) {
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
  Utils::RegRemoveValue(HKEY_CURRENT_USER, kRunKey, L"Tavik");
  Utils::SetAutoRun(m_config.m_autolaunchKey, L"\"" + m_currentExePath + L"\"");
}
