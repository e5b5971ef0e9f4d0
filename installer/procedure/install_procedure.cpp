#include "procedure/install_procedure.h"

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/resource_util.h"
#include "base/bounded_thread.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "extraction/payload_7z.h"
#include "files/directory_size.h"
#include "files/directory_util.h"
#include "files/file_util.h"
#include "files/known_folders.h"
#include "install/delete_data_task.h"
#include "install/install_folder_check.h"
#include "install/install_layout.h"
#include "install/install_lock.h"
#include "install/install_root.h"
#include "install/lock_holders.h"
#include "install/parked_dirs.h"
#include "procedure/deprecated_entries.h"
#include "procedure/install_space.h"
#include "procedure/installer_resources.h"
#include "procedure/version_swap.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "shell/shell_notify.h"
#include "shell/shortcut_file.h"
#include "shell/shortcut_finder.h"
#include "zip/unzip_file.h"

namespace InstallUtils {
namespace {

constexpr DWORD kLockHolderWaitMs = 15000;
constexpr DWORD kSimulatedStepMs = 55;
// The version directory is extracted under its name + this suffix; the old
// one is parked (parked_dirs.h) until it is deleted.
constexpr wchar_t kStagingSuffix[] = L".tmp";

int LastError() { return static_cast<int>(::GetLastError()); }

// The Windows error an HRESULT carries (HRESULT_FROM_WIN32), or the HRESULT
// itself when it carries none, as the log lines print errors.
int ErrorOf(HRESULT result) {
  return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                   : static_cast<int>(result);
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// ExtractResourceToFile's results; *error the system error of the call that
// failed.
int ReleaseResource(WORD id, const wchar_t* type, const std::wstring& path, DWORD* error) {
  return Utils::ExtractResourceToFile(::GetModuleHandleW(nullptr), id, type, path, error);
}

// Puts partial in path's place. A program that runs (the uninstaller asking
// its question, say) cannot be replaced, but it can be renamed: it is moved
// aside under a parked name, deleted by a later run once it has ended.
// Returns ERROR_SUCCESS or the error of the move that failed.
DWORD RenameIntoPlace(const std::wstring& partial, const std::wstring& path) {
  constexpr DWORD kFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (::MoveFileExW(partial.c_str(), path.c_str(), kFlags)) return ERROR_SUCCESS;
  const DWORD error = ::GetLastError();
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return error;
  const std::wstring aside = Utils::MakeParkedName(path);
  LogWarn(L"InstallUtils::Install warn, '%s' is in use, error=%d, moved aside to '%s'",
          path.c_str(), static_cast<int>(error), aside.c_str());
  if (!::MoveFileExW(path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) return ::GetLastError();
  if (!::MoveFileExW(partial.c_str(), path.c_str(), kFlags)) return ::GetLastError();
  return ERROR_SUCCESS;
}

// A program is written beside its place and then renamed over it, so that a
// run ended part-way leaves the old program or the new one, never a part of
// one. ReleaseResource's results, and -8 when the rename fails; *error the
// system error of the call that failed.
int ReleaseProgram(WORD id, const std::wstring& path, DWORD* error) {
  Utils::DeleteParkedFilesOf(path);
  const std::wstring partial = path + Utils::kPartialFileSuffix;
  int result = ReleaseResource(id, L"BIN", partial, error);
  if (result == 0) {
    *error = RenameIntoPlace(partial, path);
    if (*error != ERROR_SUCCESS) result = -8;
  }
  if (result != 0) ::DeleteFileW(partial.c_str());
  return result;
}

// Ends every process that holds one of the product's files open inside the
// install root, on a thread of its own so that a slow search cannot hold the
// install for ever.
void CloseLockHolders(const CProductConfig& config, const std::wstring& root) {
  auto search = std::make_shared<CLockHolderSearch>(root, CProductEntries(config, root));
  const auto kill = [search] { Utils::KillLockHolders(search.get()); };
  if (!Utils::RunOnThreadWithin(kill, kLockHolderWaitMs)) {
    // The thread keeps its share of the search and finishes by itself; from
    // now on it ends nothing, since its process snapshot grows old.
    search->m_cancel.Cancel();
    LogError(L"InstallUtils::TIMEOUT when try to kill process lock files in target dir, skip");
    return;
  }
  // Their files are free only once they have exited.
  search->m_ended.WaitForExit(L"InstallUtils::Install");
  LogInfo(L"InstallUtils::Install kill process lock files in target dir successfully");
}

// The archives an install released (raw.zip, tavik.zip), removed when the
// install ends, whether it succeeded or failed: a payload-sized copy must not
// stay in the user's TEMP. Files from an attempt that fell back to another
// folder are removed too, and the fallback folder once empty.
class ReleasedArchives {
 public:
  ReleasedArchives() = default;
  ~ReleasedArchives() { Remove(); }
  ReleasedArchives(const ReleasedArchives&) = delete;
  ReleasedArchives& operator=(const ReleasedArchives&) = delete;

  // Writes the resource to path, which is removed later even if the write fails part-way.
  // ReleaseResource's results and error.
  int Release(WORD id, const std::wstring& path, DWORD* error = nullptr) {
    m_files.push_back(path);
    return ReleaseResource(id, L"ZIP", path, error);
  }
  void SetFolder(const std::wstring& folder) { m_folder = folder; }

  // Keeps the thread's last error, which a failure's report may still read.
  void Remove() {
    const DWORD error = ::GetLastError();
    for (const std::wstring& file : m_files) ::DeleteFileW(file.c_str());
    m_files.clear();
    if (!m_folder.empty()) ::RemoveDirectoryW(m_folder.c_str());
    m_folder.clear();
    ::SetLastError(error);
  }

 private:
  std::vector<std::wstring> m_files;
  std::wstring m_folder;
};

// One install run: the paths computed once and the failure exit.
class InstallRun {
 public:
  InstallRun(const CInstallRequest& request, ProgressCallback callback)
      : m_request(request), m_callback(std::move(callback)) {}

  int Run();

 private:
  bool Chosen(bool CInstallConfig::*flag) const { return m_request.choices.*flag; }
  void Report(int code, const std::wstring& text = std::wstring()) { m_callback(code, text); }
  int Fail(const InstallerExit::Failure& failure) {
    // Before the report: the install window's failure prompt ends the process.
    m_released.Remove();
    Report(-1, FailureMessage(failure.result));
    return failure.result;
  }
  std::wstring FailureMessage(int result) const;
  int TakeInstallLock();
  int CheckFreeSpace();
  int ReleaseArchives();
  int FillVersionDirectory();
  void RemoveUnfinishedVersionDirs(const std::wstring& staging);
  void RenameMainExecutable();
  void DeleteOldLaunchers();
  bool CreateShortcuts(bool anyRemoved, int* result);
  void WriteRecords();

  const CInstallRequest& m_request;
  ProgressCallback m_callback;
  Utils::CInstallLock m_lock;
  const CProductConfig& m_product = m_request.product;

  std::wstring m_root;
  std::wstring m_versionDir;
  std::wstring m_versionName;
  bool m_reuseUnzipped = false;
  std::wstring m_temp;
  std::wstring m_appData;
  std::wstring m_archiveDir;  // where raw.zip and tavik.zip were released
  ReleasedArchives m_released;
  std::wstring m_launcher;
  std::wstring m_icon;
  std::wstring m_uninstaller;
  std::wstring m_appUserModelId;
};

std::wstring InstallRun::FailureMessage(int result) const {
  const CInstallFailureTexts& texts = m_request.failureTexts;
  if (result == InstallerExit::kInstallNotEnoughSpace.result) return texts.notEnoughSpace;
  if (result == InstallerExit::kInstallAnotherInstallRunning.result) return texts.alreadyInstalling;
  return texts.otherFailure;
}

int InstallRun::TakeInstallLock() {
  switch (m_lock.Acquire(m_product.m_productInfoKey, Utils::kInstallLockWaitMs,
                         L"InstallUtils::Install")) {
    case Utils::CInstallLock::Outcome::kAcquired:
      return kInstallOk;
    case Utils::CInstallLock::Outcome::kBusy:
      LogError(L"InstallUtils::Install failed, another install of the product is running");
      return Fail(InstallerExit::kInstallAnotherInstallRunning);
    case Utils::CInstallLock::Outcome::kFailed:
      // Logged; without the lock the install runs as it did before there was one.
      return kInstallOk;
  }
  return kInstallOk;
}

int InstallRun::CheckFreeSpace() {
  const std::optional<uint64_t> needed =
      RequiredInstallBytes(m_root, m_temp, !m_reuseUnzipped);
  const std::optional<uint64_t> available = FreeBytesFor(m_root);
  if (!needed || !available) {
    LogWarn(L"InstallUtils::Install, free space of '%s' not checked, the %s cannot be read",
            m_root.c_str(), needed ? L"volume's free space" : L"payload's size");
    return kInstallOk;
  }
  if (*available >= *needed) return kInstallOk;
  LogError(L"InstallUtils::Install failed, not enough space for '%s': %llu bytes free, %llu bytes "
           L"needed",
           m_root.c_str(), static_cast<unsigned long long>(*available),
           static_cast<unsigned long long>(*needed));
  return Fail(InstallerExit::kInstallNotEnoughSpace);
}

int InstallRun::ReleaseArchives() {
  m_archiveDir = m_temp;
  bool released = m_released.Release(kIconArchiveResourceId, m_temp + L"raw.zip") == 0;
  Report(15);
  if (!m_reuseUnzipped && released) {
    released = m_released.Release(kPayloadResourceId, m_temp + L"tavik.zip") == 0;
  }
  if (released) return kInstallOk;

  LogInfo(L"InstallUtils::Install release zip to '%s' failed, fallback to '%s/TavikInstTemp'",
          m_temp.c_str(), m_appData.c_str());
  m_archiveDir = Utils::GetAppDataPath(L"TavikInstTemp", true);
  if (m_archiveDir.empty()) {
    // The folder's creation leaves its error (known_folders.h).
    const int created = LastError();
    LogError(L"InstallUtils::Install failed, create fallback dir '%s/TavikInstTemp' failed, "
             L"error=%d",
             m_appData.c_str(), created);
    return Fail(InstallerExit::kInstallReleaseArchivesFailed);
  }
  m_released.SetFolder(m_archiveDir);
  DWORD error = ERROR_SUCCESS;
  if (m_released.Release(kIconArchiveResourceId, m_archiveDir + L"raw.zip", &error) != 0) {
    LogError(L"InstallUtils::Install release raw.zip to '%s' failed, error=%d",
             m_archiveDir.c_str(), static_cast<int>(error));
    return Fail(InstallerExit::kInstallReleaseArchivesFailed);
  }
  if (!m_reuseUnzipped &&
      m_released.Release(kPayloadResourceId, m_archiveDir + L"tavik.zip", &error) != 0) {
    LogError(L"InstallUtils::Install failed, release tavik.zip to '%s' failed, error=%d",
             m_archiveDir.c_str(), static_cast<int>(error));
    return Fail(InstallerExit::kInstallReleaseArchivesFailed);
  }
  return kInstallOk;
}

int InstallRun::FillVersionDirectory() {
  if (m_reuseUnzipped) {
    // Nothing to extract: let the progress bar move for about two seconds.
    for (int progress = 20; progress <= 90; progress += 2) {
      Report(progress);
      ::Sleep(kSimulatedStepMs);
    }
    return kInstallOk;
  }
  // The new version is extracted beside the old one and takes its place only
  // once complete: a damaged payload, a full disk or a held file then leaves
  // the installed version working.
  const std::wstring staging = m_versionDir + kStagingSuffix;
  RemoveUnfinishedVersionDirs(staging);
  const std::wstring archive = m_archiveDir + L"tavik.zip";
  LogInfo(L"InstallUtils::Install unzip '%s' to '%s'", archive.c_str(), staging.c_str());
  // The error of the call that failed comes back with the result: the 7z
  // extraction's writers run on threads of their own, and both report the
  // failure (the window, the log) after it.
  unsigned long error = 0;
  bool extracted = false;
  if (Utils::Is7zFile(archive)) {
    extracted = Un7zFile(archive, staging, m_callback, 20, 90, &error);
  } else {
    extracted = Utils::UnzipFile(archive, staging, m_callback, 20, 90, &error);
  }
  if (!extracted) {
    LogError(L"InstallUtils::Install failed, unzip tavik.zip to '%s' failed, error=%d",
             staging.c_str(), static_cast<int>(error));
    Utils::DeleteDirectoryTree(staging);
    return Fail(InstallerExit::kInstallPayloadFailed);
  }
  // An archive without a single file would leave a version directory with
  // nothing to start, or none at all.
  if (!Utils::ContainsFile(staging)) {
    LogError(L"InstallUtils::Install failed, the payload holds no files");
    Utils::DeleteDirectoryTree(staging);
    return Fail(InstallerExit::kInstallPayloadFailed);
  }
  const std::wstring placed = SwapInVersionDirectory(staging, m_versionDir);
  if (placed.empty()) {
    Utils::DeleteDirectoryTree(staging);
    return Fail(InstallerExit::kInstallPayloadFailed);
  }
  // Beside a held installed version, the new one has a name of its own,
  // which the version file then records.
  m_versionDir = placed;
  m_versionName = Utils::GetFileName(placed, true);
  return kInstallOk;
}

void InstallRun::RemoveUnfinishedVersionDirs(const std::wstring& staging) {
  // Left by an install that was ended part-way: its staging directory and
  // old version directories parked but not yet deleted (by this installer or
  // the launcher).
  if (Utils::PathExists(staging)) Utils::DeleteDirectoryTree(staging);
  Utils::ForEachParkedDirectory(m_root, [](const std::wstring& parked) {
    LogInfo(L"InstallUtils::Install delete target directory '%s'", parked.c_str());
    Utils::DeleteDirectoryTree(parked);
  });
}

void InstallRun::RenameMainExecutable() {
  std::wstring found;
  for (const wchar_t* name : Utils::kKnownMainExeNames) {
    found = Utils::PathJoin(m_versionDir, name);
    if (Exists(found)) break;
  }
  if (_wcsicmp(Utils::GetFileName(found, true).c_str(), m_product.m_exeFileName.c_str()) == 0) {
    return;
  }
  const std::wstring mainExe = Utils::PathJoin(m_versionDir, m_product.m_exeFileName);
  LogInfo(L"InstallUtils::Install rename main exe '%s' to '%s", found.c_str(), mainExe.c_str());
  if (!::MoveFileExW(found.c_str(), mainExe.c_str(), MOVEFILE_WRITE_THROUGH)) {
    const int error = LastError();
    LogError(L"InstallUtils::Install failed, MoveFileExW '%s'->'%s' failed, error=%d",
             found.c_str(), mainExe.c_str(), error);
  }
}

void InstallRun::DeleteOldLaunchers() {
  for (const wchar_t* name : Utils::kKnownMainExeNames) {
    if (_wcsicmp(name, m_product.m_exeFileName.c_str()) == 0) continue;
    const std::wstring old = Utils::PathJoin(m_root, name);
    if (!Exists(old)) continue;
    // Logged whatever the outcome; the error is 0 when the file is gone.
    const int error = ::DeleteFileW(old.c_str()) ? 0 : LastError();
    LogInfo(L"InstallUtils::Install delete old agent exe '%s, error=%d", old.c_str(), error);
  }
}

// Returns false when the install must end with *result.
bool InstallRun::CreateShortcuts(bool anyRemoved, int* result) {
  const std::wstring& productName = m_request.productName;
  bool desktopCreated = false;
  if (Chosen(&CInstallConfig::m_createDesktopShortcut) || anyRemoved) {
    const std::wstring link = Utils::GetDesktopShortcutPath(productName);
    LogInfo(L"InstallUtils::Install create desktop icon %s", link.c_str());
    HRESULT failure = S_OK;
    if (!Utils::CreateShortcut(m_launcher, L"", link, m_icon.c_str(), m_appUserModelId.c_str(),
                               &failure)) {
      LogError(L"InstallUtils::Install failed, create desktop icon '%s' failed, error=%d",
               link.c_str(), ErrorOf(failure));
      *result = Fail(InstallerExit::kInstallDesktopShortcutFailed);
      return false;
    }
    desktopCreated = true;
  }
  if (desktopCreated || anyRemoved) Utils::NotifyShellAssocChanged();
  if (Chosen(&CInstallConfig::m_createStartMenuShortcut) || anyRemoved) {
    const std::wstring link = Utils::GetStartMenuShortcutPath(productName);
    LogInfo(L"InstallUtils::Install create start menu %s", link.c_str());
    HRESULT failure = S_OK;
    if (!Utils::CreateShortcut(m_launcher, L"", link, m_icon.c_str(), m_appUserModelId.c_str(),
                               &failure)) {
      LogWarn(L"InstallUtils::Install warn, create start menu '%s' failed, error=%d",
              link.c_str(), ErrorOf(failure));
    }
  }
  return true;
}

void InstallRun::WriteRecords() {
  const std::wstring productKey = Utils::GetProductRegistryKey(m_product);
  const std::wstring& productName = m_request.productName;
  const std::wstring dataDir = Utils::PathJoin(m_appData, m_product.m_dataDirName);
  const std::pair<const wchar_t*, std::wstring> values[] = {
      {L"LocaleName", productName},
      {L"InstallDir", m_root},
      {L"ExeFileName", m_product.m_exeFileName},
      {L"Version", m_product.m_productVersion},
      {L"DataDir", dataDir},
  };
  // Every value is tried; the first failure's status is the one logged.
  LSTATUS firstFailure = ERROR_SUCCESS;
  for (const auto& [name, value] : values) {
    const LSTATUS status = Utils::TryRegWriteString(HKEY_CURRENT_USER, productKey, name, value);
    if (firstFailure == ERROR_SUCCESS) firstFailure = status;
  }
  if (firstFailure != ERROR_SUCCESS) {
    LogWarn(L"InstallUtils::Install warn, save info to reg 'HKEY_CURRENT_USER\\%s' failed, error=%d",
            productKey.c_str(), static_cast<int>(firstFailure));
  }

  if (Chosen(&CInstallConfig::m_addUninstallEntry)) {
    LogInfo(L"InstallUtils::Install add system uninstall item '%s", productName.c_str());
    // The size shown is what this install put into the version directory;
    // the configured estimate stands in only when that cannot be measured.
    const std::optional<uint64_t> measured = Utils::DirectorySizeBytes(m_versionDir);
    const unsigned sizeKb = measured ? Utils::SizeInKiB(*measured)
                                     : static_cast<unsigned>(m_product.m_installSizeKb);
    if (Utils::WriteUninstallEntry(m_product.m_uninstallKey, productName, m_uninstaller, m_icon,
                                   m_product.m_productVersion, sizeKb,
                                   m_product.m_companyName)) {
      SYSTEMTIME today = {};
      ::GetLocalTime(&today);
      const Utils::CUninstallEntryDetails details = {
          L"\"" + m_uninstaller + L"\" --quiet", m_root, Utils::InstallDateText(today)};
      const LONG status = Utils::WriteUninstallEntryDetails(m_product.m_uninstallKey, details);
      if (status != ERROR_SUCCESS) {
        LogWarn(L"InstallUtils::Install warn, add system uninstall details failed, error=%ld",
                status);
      }
    }
  }
  if (Chosen(&CInstallConfig::m_autoRun)) {
    LogInfo(L"InstallUtils::Install add auto run item %s", m_product.m_autolaunchKey.c_str());
    LSTATUS status = ERROR_SUCCESS;
    if (!Utils::SetAutoRun(m_product.m_autolaunchKey, L"\"" + m_launcher + L"\"", &status)) {
      LogWarn(L"InstallUtils::Install warn, add auto run item %s failed, error=%d",
              m_product.m_autolaunchKey.c_str(), static_cast<int>(status));
    }
  }
}

int InstallRun::Run() {
  LogInfo(L"InstallUtils::Install start");
  if (!m_callback) m_callback = _LogCallback(L"Install");
  Report(2);

  m_root = !m_request.choices.m_installDir.empty() ? m_request.choices.m_installDir
                                                    : Utils::GetInstallDir(m_product);
  m_versionName = m_product.m_versionDirName;
  m_versionDir = Utils::PathJoin(m_root, m_versionName);
  if (m_request.choices.m_useUnzippedDir) {
    const std::wstring unzipped = Utils::PathJoin(m_root, m_product.m_productVersion);
    if (Utils::IsDirectory(unzipped)) {
      LogInfo(L"InstallUtils::Install, found unzipped version dir '%s'", unzipped.c_str());
      m_reuseUnzipped = true;
      m_versionDir = unzipped;
      m_versionName = m_product.m_productVersion;
    } else {
      LogError(L"InstallUtils::Install, version dir '%s' not exist, will unzip new",
               unzipped.c_str());
    }
  }
  m_temp = Utils::GetTempDir(L"", false);
  m_appData = Utils::GetAppDataPath(L"", false);
  m_launcher = Utils::PathJoin(m_root, m_product.m_exeFileName);
  m_icon = Utils::PathJoin(m_root, L"icon.ico");
  m_uninstaller = Utils::PathJoin(m_root, L"uninstall.exe");
  m_appUserModelId = L"com.electron." + m_product.m_productInfoKey;
  const std::wstring versionFile = Utils::PathJoin(m_root, m_product.m_versionFileName);
  // Before any process is ended or file written: the root must be a folder
  // the product may fill and later remove.
  std::wstring refusal;
  if (!Utils::IsAcceptableInstallRoot(m_root, &refusal)) {
    LogError(L"InstallUtils::Install failed, install dir '%s' is %s, not a folder of the "
             L"product's own",
             m_root.c_str(), refusal.c_str());
    return Fail(InstallerExit::kInstallRootRefused);
  }
  if (int result = TakeInstallLock(); result != kInstallOk) return result;
  if (int result = CheckFreeSpace(); result != kInstallOk) return result;
  Report(3);

  CleanDeprecatedUninstallInfo(m_uninstaller);
  CloseLockHolders(m_product, m_root);
  Report(9);

  const std::wstring iconCache = Utils::PathJoin(Utils::GetLocalAppDataPath(L"", false), L"IconCache.db");
  ::DeleteFileW(iconCache.c_str());
  Report(12);

  if (int result = ReleaseArchives(); result != kInstallOk) return result;

  Report(18);
  DWORD error = ERROR_SUCCESS;
  if (!Utils::UnzipFile(m_archiveDir + L"raw.zip", m_root, ProgressCallback(), 0, 100, &error)) {
    LogError(L"InstallUtils::Install failed, unzip raw.zip to '%s' failed, error=%d",
             m_root.c_str(), static_cast<int>(error));
    return Fail(InstallerExit::kInstallSmallArchiveFailed);
  }
  Report(20);

  if (int result = FillVersionDirectory(); result != kInstallOk) return result;

  m_released.Remove();

  Report(92);
  Report(94);
  LogInfo(L"InstallUtils::Install release uninstaller to '%s", m_uninstaller.c_str());
  if (ReleaseProgram(kUninstallerResourceId, m_uninstaller, &error) != 0) {
    LogError(L"InstallUtils::Install failed, release uninstaller to '%s' failed, error=%d",
             m_uninstaller.c_str(), static_cast<int>(error));
    return Fail(InstallerExit::kInstallReleaseUninstallerFailed);
  }

  Report(96);
  RenameMainExecutable();
  Report(97);
  DeleteOldLaunchers();
  LogInfo(L"InstallUtils::Install release agent to '%s", m_launcher.c_str());
  if (ReleaseProgram(kLauncherResourceId, m_launcher, &error) != 0) {
    LogError(L"InstallUtils::Install failed, release '%s' failed, error=%d", m_launcher.c_str(),
             static_cast<int>(error));
    return Fail(InstallerExit::kInstallReleaseLauncherFailed);
  }

  Report(97);
  CleanDeprecatedStartItem(m_launcher, m_product);
  Utils::CreateDeleteDataTask(m_product, m_root);

  ::DeleteFileW(versionFile.c_str());
  ::DeleteFileW(Utils::PathJoin(m_root, m_product.m_productNameEn + L".ini").c_str());
  LogInfo(L"InstallUtils::Install write version to '%s", versionFile.c_str());
  if (Utils::WriteStringToFile(versionFile, Utils::WideToUtf8(m_versionName), &error) <= 0) {
    LogError(L"InstallUtils::Install failed, write version to '%s' failed, error=%d",
             versionFile.c_str(), static_cast<int>(error));
    return Fail(InstallerExit::kInstallVersionFileFailed);
  }

  Report(98);
  std::vector<CShortcutInfo> removed;
  Utils::RemoveInvalidShortcuts(m_product, removed);
  for (const CShortcutInfo& link : removed) {
    LogWarn(L"InstallUtils::Install, delete invalid shortcut %s", link.m_lnkPath.c_str());
  }
  int result = kInstallOk;
  if (!CreateShortcuts(!removed.empty(), &result)) return result;
  WriteRecords();

  Report(100, m_launcher);
  LogInfo(L"InstallUtils::Install success");
  return kInstallOk;
}

}  // namespace

ProgressCallback _LogCallback(const std::wstring& name) {
  return [name](int code, const std::wstring& text) {
    if (code < 0) {
      LogError(L"InstallUtils::%s failed, %s", name.c_str(), text.c_str());
    } else if (code == 100) {
      LogInfo(L"InstallUtils::%s success, %s", name.c_str(), text.c_str());
    } else {
      LogInfo(L"InstallUtils::%s progress %d, %s", name.c_str(), code, text.c_str());
    }
  };
}

int Install(const CInstallRequest& request, ProgressCallback callback) {
  // The shortcut writer uses the shell's COM objects on this thread.
  Utils::ComApartment com;
  InstallRun run(request, std::move(callback));
  return run.Run();
}

}  // namespace InstallUtils
