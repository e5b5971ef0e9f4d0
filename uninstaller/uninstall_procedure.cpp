#include "uninstall_procedure.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "base/bounded_thread.h"
#include "base/cancel_gate.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/directory_util.h"
#include "files/known_folders.h"
#include "install/install_layout.h"
#include "install/lock_holders.h"
#include "install/parked_dirs.h"
#include "install/process_finder.h"
#include "install/product_entries.h"
#include "install/version_dirs.h"
#include "process/process_control.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "shell/shell_notify.h"
#include "shell/shortcut_finder.h"

namespace UninstallUtils {
namespace {

constexpr DWORD kLockHolderWaitMs = 15000;

// Launchers that older installs left in the install root, in the order they
// are removed.
const wchar_t* const kOldLaunchers[] = {L"Tavik.exe", L"Mirelo.exe", L"Tavik-oversea.exe",
                                        L"Qorvane3.0.exe"};

// Everything the procedure removes, computed once before the first step.
struct UninstallPaths {
  std::wstring dataDir;
  std::wstring versionDir;
  std::wstring versionStagingDir;
  std::wstring launcher;
  std::wstring icon;
  std::wstring uninstaller;
  std::wstring versionFile;
  std::wstring updater;
  std::wstring desktopShortcut;
  std::wstring startMenuShortcut;
  std::wstring productKey;
  std::wstring namedVersionDir;  // empty when "tavik.ini" names none
  std::wstring updateDir;        // empty when there is no "update" directory
};

UninstallPaths ComputePaths(const CProductConfig& config, const std::wstring& productName,
                            const std::wstring& root) {
  UninstallPaths paths;
  paths.dataDir = Utils::GetAppDataPath(config.m_dataDirName);
  paths.versionDir = Utils::PathJoin(root, config.m_versionDirName);
  paths.versionStagingDir = paths.versionDir + L".tmp";
  paths.launcher = Utils::PathJoin(root, config.m_exeFileName);
  paths.icon = Utils::PathJoin(root, Utils::kIconFileName);
  paths.uninstaller = Utils::PathJoin(root, Utils::kUninstallerFileName);
  paths.versionFile = Utils::PathJoin(root, Utils::kVersionFileName);
  paths.updater = Utils::PathJoin(root, L"update.exe");
  paths.desktopShortcut = Utils::GetDesktopShortcutPath(productName);
  paths.startMenuShortcut = Utils::GetStartMenuShortcutPath(productName);
  paths.productKey = Utils::GetProductRegistryKey(config);
  const std::wstring namedVersion = Utils::ReadVersionFile(root);
  if (!namedVersion.empty()) paths.namedVersionDir = Utils::PathJoin(root, namedVersion);
  const std::wstring updateDir = Utils::PathJoin(root, L"update");
  if (Utils::IsDirectory(updateDir)) paths.updateDir = updateDir;
  return paths;
}

void DeleteFileLogged(const wchar_t* format, const std::wstring& path) {
  LogInfo(format, path.c_str());
  ::DeleteFileW(path.c_str());
}

void RemoveShortcuts(const CProductConfig& config, const UninstallPaths& paths) {
  DeleteFileLogged(L"UninstallUtils::Uninstall remove desktop icon '%s'", paths.desktopShortcut);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove start menu icon '%s'",
                   paths.startMenuShortcut);
  std::vector<CShortcutInfo> removed;
  Utils::RemoveInvalidShortcuts(config, removed);
  for (const CShortcutInfo& shortcut : removed) {
    LogWarn(L"UninstallUtils::Uninstall, delete invalid shortcut %s", shortcut.m_lnkPath.c_str());
  }
  // Lets the shell drop the removed icons.
  Utils::NotifyShellAssocChanged();
}

// The application's processes in version directories of the root: the
// current executable name ("new") first, then older names ("old").
void EndProductProcesses(const CProductConfig& config, const std::wstring& root,
                         Utils::CEndedProcesses& ended) {
  FoundProcessLists found;
  Utils::FindProductProcesses(config, found, root);
  const std::vector<CFoundProcess>& oldProcesses = found.first;
  const std::vector<CFoundProcess>& newProcesses = found.second;
  if (oldProcesses.empty() && newProcesses.empty()) return;
  LogInfo(L"UninstallUtils::Uninstall kill ruvik processes'");
  for (const CFoundProcess& process : newProcesses) {
    ended.End(process.m_processId, 0);
    LogInfo(L"UninstallUtils::Uninstall kill new ruvik processes pid=%d, %s'",
            static_cast<int>(process.m_processId), process.m_path.c_str());
  }
  for (const CFoundProcess& process : oldProcesses) {
    ended.End(process.m_processId, 0);
    LogInfo(L"UninstallUtils::Uninstall kill old ruvik processes pid=%d, %s'",
            static_cast<int>(process.m_processId), process.m_path.c_str());
  }
}

// The lock-holder search of one uninstall, shared with the thread that runs it.
struct LockHolderQuery {
  std::wstring root;
  std::vector<CLockHolderInfo> holders;
  bool found = false;
  Utils::CancelGate cancel;
};

// The search reads every handle of every process; the uninstall never waits
// for it longer than the installer does. Past that bound it is cancelled and
// its thread finishes by itself.
bool FindLockHoldersBounded(const std::wstring& root, std::vector<CLockHolderInfo>& holders) {
  auto query = std::make_shared<LockHolderQuery>();
  query->root = root;
  const bool finished = Utils::RunOnThreadWithin(
      [query] { query->found = Utils::FindLockHolders(query->root, query->holders, &query->cancel); },
      kLockHolderWaitMs);
  if (!finished) {
    query->cancel.Cancel();
    LogError(L"UninstallUtils::TIMEOUT when try to kill process lock files in '%s', skip",
             root.c_str());
    return false;
  }
  holders = std::move(query->holders);
  return query->found;
}

// Every other process that holds one of the product's files in the root
// open; a user's own file in the root is no reason to end its program. Each
// is ended through the handle the search opened, so a process that took a
// holder's id meanwhile is never ended.
void EndLockHolders(const CProductConfig& config, const std::wstring& root,
                    Utils::CEndedProcesses& ended) {
  std::vector<CLockHolderInfo> holders;
  if (!FindLockHoldersBounded(root, holders)) return;
  const CProductEntries entries(config, root);
  const DWORD self = ::GetCurrentProcessId();
  for (const CLockHolderInfo& holder : holders) {
    if (!entries.Contains(holder.m_filePath)) continue;
    if (holder.m_processId == self) continue;
    if (Utils::EndLockHolder(holder, ended, L"UninstallUtils::Uninstall") !=
        Utils::HolderEnding::kEnded) {
      continue;
    }
    LogWarn(L"UninstallUtils::Uninstall kill process(%d:%s) for '%s'",
            static_cast<int>(holder.m_processId), holder.m_processPath.c_str(),
            holder.m_filePath.c_str());
  }
}

void RemoveDataDirectory(const CProductConfig& config, const UninstallPaths& paths) {
  // Editions with a suffix keep the user's data.
  if (!config.m_editionSuffix.empty()) return;
  // Without APPDATA the path would be the bare folder name, relative to
  // whatever the current directory is: never remove that.
  if (Utils::GetEnv(L"APPDATA").empty()) {
    LogWarn(L"UninstallUtils::Uninstall, APPDATA is not set, keep data directory '%s'",
            paths.dataDir.c_str());
    return;
  }
  LogInfo(L"UninstallUtils::Uninstall remove data directory '%s'", paths.dataDir.c_str());
  Utils::DeleteDirectoryTree(paths.dataDir);
}

void RemoveVersionDirectories(const CProductConfig& config, const UninstallPaths& paths,
                              const std::wstring& root) {
  LogInfo(L"UninstallUtils::Uninstall remove version directory '%s'", paths.versionDir.c_str());
  Utils::DeleteDirectoryTree(paths.versionDir);
  Utils::DeleteDirectoryTree(paths.versionStagingDir);
  LogInfo(L"UninstallUtils::Uninstall remove ini app directory '%s'",
          paths.namedVersionDir.c_str());
  if (!paths.namedVersionDir.empty()) Utils::DeleteDirectoryTree(paths.namedVersionDir);
  LogInfo(L"UninstallUtils::Uninstall remove update directory '%s'", paths.updateDir.c_str());
  if (!paths.updateDir.empty()) Utils::DeleteDirectoryTree(paths.updateDir);
  std::vector<std::wstring> otherVersions;
  Utils::ListVersionDirs(config, root, otherVersions);
  for (const std::wstring& dir : otherVersions) {
    LogInfo(L"UninstallUtils::Uninstall remove other version directory '%s'", dir.c_str());
    Utils::DeleteDirectoryTree(dir);
  }
  // What an update or a launch parked and had not deleted yet.
  Utils::ForEachParkedDirectory(root, [](const std::wstring& dir) {
    LogInfo(L"UninstallUtils::Uninstall remove parked directory '%s'", dir.c_str());
    Utils::DeleteDirectoryTree(dir);
  });
}

void RemoveRootFiles(const CProductConfig& config, const UninstallPaths& paths,
                     const std::wstring& root) {
  for (const wchar_t* name : kOldLaunchers) {
    const std::wstring path = Utils::PathJoin(root, name);
    if (!Utils::PathExists(path)) continue;
    // Logged whatever the outcome; the error is 0 when the file is gone.
    const int error = ::DeleteFileW(path.c_str()) ? 0 : static_cast<int>(::GetLastError());
    LogInfo(L"InstallUtils::Install delete old agent exe '%s, error=%d", path.c_str(), error);
  }
  // Programs an install ended part-way was still writing, and programs an
  // install moved aside while they ran.
  for (const std::wstring& program : {paths.launcher, paths.uninstaller}) {
    ::DeleteFileW((program + Utils::kPartialFileSuffix).c_str());
    Utils::DeleteParkedFilesOf(program);
  }
  DeleteFileLogged(L"UninstallUtils::Uninstall remove agent file '%s'", paths.launcher);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove icon file '%s'", paths.icon);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove update file '%s'", paths.updater);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove version file '%s'", paths.versionFile);
  // The version file of older installs, named after the product.
  ::DeleteFileW(Utils::PathJoin(root, config.m_productNameEn + L".ini").c_str());
}

// Removes the root only when nothing is left in it.
void RemoveInstallRoot(const std::wstring& root) {
  // A current directory inside the root would keep it in use.
  ::SetCurrentDirectoryW(Utils::GetTempDir(L"").c_str());
  const BOOL removed = ::RemoveDirectoryW(root.c_str());
  const int error = static_cast<int>(::GetLastError());
  LogInfo(L"UninstallUtils::Uninstall remove direcotry '%s', succ=%d, error=%d ", root.c_str(),
          removed ? 1 : 0, error);
}

}  // namespace

ProgressCallback _LogCallback(const std::wstring& name) {
  return [name](int progress, const std::wstring& text) {
    if (progress == 100) {
      LogInfo(L"UninstallUtils::%s success, %s", name.c_str(), text.c_str());
    } else if (progress >= 0) {
      LogInfo(L"UninstallUtils::%s progress %d, %s", name.c_str(), progress, text.c_str());
    } else {
      LogError(L"UninstallUtils::%s failed, %s", name.c_str(), text.c_str());
    }
  };
}

int Uninstall(const CUninstallRequest& request, ProgressCallback callback) {
  LogInfo(L"UninstallUtils::Uninstall start");
  if (!callback) callback = _LogCallback(L"Uninstall");
  const CProductConfig& config = request.product;
  const std::wstring& installRoot = request.installRoot;
  const UninstallPaths paths = ComputePaths(config, request.productName, installRoot);
  callback(4, L"");

  // Records and shortcuts first, while the installed files still exist; the
  // entry before the uninstaller it names, so that a run ended here never
  // leaves an entry whose uninstaller is gone.
  Utils::RemoveUninstallEntry(config.m_uninstallKey);
  DeleteFileLogged(L"UninstallUtils::Uninstall remove uninstaller '%s'", paths.uninstaller);
  LogInfo(L"UninstallUtils::Uninstall remove auto run '%s'", config.m_autolaunchKey.c_str());
  Utils::RemoveAutoRun(config.m_autolaunchKey);
  LogInfo(L"UninstallUtils::Uninstall remove registry '%s'", paths.productKey.c_str());
  Utils::RegRemoveKey(HKEY_CURRENT_USER, paths.productKey);
  RemoveShortcuts(config, paths);

  // Processes before any directory, so that their files can go.
  LogInfo(L"UninstallUtils::Uninstall kill processes whoe lock files in '%s'", installRoot.c_str());
  // Their images and files are released only once they have exited; the
  // application's own handles are gone before the lock holders are looked for.
  Utils::CEndedProcesses ended;
  EndProductProcesses(config, installRoot, ended);
  ended.WaitForExit(L"UninstallUtils::Uninstall");
  EndLockHolders(config, installRoot, ended);
  ended.WaitForExit(L"UninstallUtils::Uninstall");
  callback(20, L"");

  RemoveDataDirectory(config, paths);
  callback(40, L"");

  RemoveVersionDirectories(config, paths, installRoot);
  callback(80, L"");

  RemoveRootFiles(config, paths, installRoot);
  RemoveInstallRoot(installRoot);
  callback(100, L"");
  return 0;
}

}  // namespace UninstallUtils
