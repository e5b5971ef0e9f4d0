#include "uninstall_procedure.h"

#include <windows.h>

#include <vector>

#include "app.h"
#include "directory_util.h"
#include "install_layout.h"
#include "known_folders.h"
#include "lock_holders.h"
#include "log.h"
#include "path_util.h"
#include "process_finder.h"
#include "registry_records.h"
#include "registry_util.h"
#include "shell_notify.h"
#include "shortcuts.h"

namespace UninstallUtils {
namespace {

// Old launchers, in the order the uninstaller removes them.
const wchar_t* const kOldLaunchers[] = {L"Tavik.exe", L"Mirelo.exe", L"Tavik-oversea.exe",
                                        L"Qorvane3.0.exe"};

void DeleteFileLogged(const wchar_t* format, const std::wstring& path) {
  LogInfo(format, path.c_str());
  ::DeleteFileW(path.c_str());
}

void EndProductProcesses(const CProductConfig& config, const std::wstring& root) {
  CFoundProcessLists found;
  Utils::FindProductProcesses(config, found, root);
  if (found.first.empty() && found.second.empty()) return;
  LogInfo(L"UninstallUtils::Uninstall kill ruvik processes'");
  for (const CFoundProcess& process : found.second) {
    Utils::ForceTerminateProcess(process.m_processId);
    LogInfo(L"UninstallUtils::Uninstall kill new ruvik processes pid=%d, %s'",
            static_cast<int>(process.m_processId), process.m_path.c_str());
  }
  for (const CFoundProcess& process : found.first) {
    Utils::ForceTerminateProcess(process.m_processId);
    LogInfo(L"UninstallUtils::Uninstall kill old ruvik processes pid=%d, %s'",
            static_cast<int>(process.m_processId), process.m_path.c_str());
  }
}

void EndLockHolders(const std::wstring& root) {
  std::vector<CLockHolderInfo> holders;
  if (!Utils::FindLockHolders(root, holders)) return;
  const DWORD self = ::GetCurrentProcessId();
  for (const CLockHolderInfo& holder : holders) {
    if (holder.m_processId == self) continue;
    Utils::ForceTerminateProcess(holder.m_processId);
    LogWarn(L"UninstallUtils::Uninstall kill process(%d:%s) for '%s'",
            static_cast<int>(holder.m_processId), holder.m_processPath.c_str(),
            holder.m_filePath.c_str());
  }
}

}  // namespace

ProgressCallback _LogCallback(const std::wstring& name) {
  return [name](int code, const std::wstring& text) {
    if (code < 0) {
      LogError(L"UninstallUtils::%s failed, %s", name.c_str(), text.c_str());
    } else if (code == 100) {
      LogInfo(L"UninstallUtils::%s success, %s", name.c_str(), text.c_str());
    } else {
      LogInfo(L"UninstallUtils::%s progress %d, %s", name.c_str(), code, text.c_str());
    }
  };
}

int Uninstall(const std::wstring& root, ProgressCallback callback) {
  LogInfo(L"UninstallUtils::Uninstall start");
  if (!callback) callback = _LogCallback(L"Uninstall");
  const CProductConfig& config = g_app->GetConfig();
  const std::wstring productName = g_app->GetProductName();

  const std::wstring dataDir = Utils::GetAppDataPath(config.m_dataDirName);
  const std::wstring versionDir = Utils::PathJoin(root, config.m_versionDirName);
  const std::wstring stagingDir = versionDir + L".tmp";
  const std::wstring launcher = Utils::PathJoin(root, config.m_exeFileName);
  const std::wstring icon = Utils::PathJoin(root, L"icon.ico");
  const std::wstring uninstaller = Utils::PathJoin(root, L"uninstall.exe");
  const std::wstring versionFile = Utils::PathJoin(root, config.m_versionFileName);
  const std::wstring updater = Utils::PathJoin(root, L"update.exe");
  const std::wstring desktopLink = Utils::GetDesktopShortcutPath(productName);
  const std::wstring startMenuLink = Utils::GetStartMenuShortcutPath(productName);
  const std::wstring productKey = Utils::GetProductRegistryKey(config);
  const std::wstring namedVersion = Utils::ReadVersionFile(root);
  const std::wstring namedVersionDir =
      namedVersion.empty() ? std::wstring() : Utils::PathJoin(root, namedVersion);
  std::wstring updateDir = Utils::PathJoin(root, L"update");
  if (!Utils::IsDirectory(updateDir)) updateDir.clear();

  callback(4, L"");
  DeleteFileLogged(L"UninstallUtils::Uninstall remove uninstaller '%s'", uninstaller);
  Utils::RemoveUninstallEntry(config.m_uninstallKey);
  LogInfo(L"UninstallUtils::Uninstall remove auto run '%s'", config.m_autolaunchKey.c_str());
  Utils::RemoveAutoRun(config.m_autolaunchKey);
  LogInfo(L"UninstallUtils::Uninstall remove registry '%s'", productKey.c_str());
  Utils::RegRemoveKey(HKEY_CURRENT_USER, productKey);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove desktop icon '%s'", desktopLink);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove start menu icon '%s'", startMenuLink);
  std::vector<CShortcutInfo> removed;
  Utils::RemoveInvalidShortcuts(config, removed);
  for (const CShortcutInfo& link : removed) {
    LogWarn(L"UninstallUtils::Uninstall, delete invalid shortcut %s", link.m_lnkPath.c_str());
  }
  Utils::NotifyShellAssocChanged();

  LogInfo(L"UninstallUtils::Uninstall kill processes whoe lock files in '%s'", root.c_str());
  EndProductProcesses(config, root);
  EndLockHolders(root);
  callback(20, L"");

  // Without APPDATA the data path would be relative to the current folder:
  // never remove a folder that is not the user's own data folder.
  if (config.m_editionSuffix.empty() && !Utils::GetEnv(L"APPDATA").empty()) {
    LogInfo(L"UninstallUtils::Uninstall remove data directory '%s'", dataDir.c_str());
    Utils::DeleteDirectoryTree(dataDir);
  }
  callback(40, L"");

  LogInfo(L"UninstallUtils::Uninstall remove version directory '%s'", versionDir.c_str());
  Utils::DeleteDirectoryTree(versionDir);
  Utils::DeleteDirectoryTree(stagingDir);
  LogInfo(L"UninstallUtils::Uninstall remove ini app directory '%s'", namedVersionDir.c_str());
  if (!namedVersionDir.empty()) Utils::DeleteDirectoryTree(namedVersionDir);
  LogInfo(L"UninstallUtils::Uninstall remove update directory '%s'", updateDir.c_str());
  if (!updateDir.empty()) Utils::DeleteDirectoryTree(updateDir);
  std::vector<std::wstring> otherVersions;
  Utils::ListVersionDirs(config, root, otherVersions);
  for (const std::wstring& dir : otherVersions) {
    LogInfo(L"UninstallUtils::Uninstall remove other version directory '%s'", dir.c_str());
    Utils::DeleteDirectoryTree(dir);
  }
  callback(80, L"");

  for (const wchar_t* name : kOldLaunchers) {
    const std::wstring path = Utils::PathJoin(root, name);
    if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    ::DeleteFileW(path.c_str());
    LogInfo(L"InstallUtils::Install delete old agent exe '%s, error=%d", path.c_str(),
            static_cast<int>(::GetLastError()));
  }
  DeleteFileLogged(L"UninstallUtils::Uninstall remove agent file '%s'", launcher);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove icon file '%s'", icon);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove update file '%s'", updater);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove version file '%s'", versionFile);
  ::DeleteFileW(Utils::PathJoin(root, config.m_productNameEn + L".ini").c_str());

  // Leave the install root so that this process does not keep it in use.
  ::SetCurrentDirectoryW(Utils::GetTempDir(L"", false).c_str());
  const BOOL removedRoot = ::RemoveDirectoryW(root.c_str());
  LogInfo(L"UninstallUtils::Uninstall remove direcotry '%s', succ=%d, error=%d ", root.c_str(),
          removedRoot ? 1 : 0, static_cast<int>(::GetLastError()));
  callback(100, L"");
  return 0;
}

}  // namespace UninstallUtils
