#include "uninstall_app.h"

#include <windows.h>

#include "app/usage_request.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/time_util.h"
#include "copied_uninstaller.h"
#include "copy_handover.h"
#include "files/canonical_path.h"
#include "files/known_folders.h"
#include "install/install_layout.h"
#include "install/install_lock.h"
#include "uninstall_procedure.h"
#include "uninstaller_exit_codes.h"
#include "usage_text.h"

CUninstallApp* g_uninstallApp = nullptr;

CUninstallApp::CUninstallApp() { g_uninstallApp = this; }

CUninstallApp::~CUninstallApp() { g_uninstallApp = nullptr; }

int CUninstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  if (Utils::IsUsageRequest(*this)) {
    Utils::ShowUsage(kUsageText);
    return 0;
  }
  if (HasOption(L"wait_debug")) {
    const std::wstring text = Utils::FormatString(L"uninstaller wait debug, pid=%d",
                                                  static_cast<int>(::GetCurrentProcessId()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
  }
  // The log lives in the temporary folder: this run removes the install root
  // and the data folder.
  const int startup = _InitCommon(
      L"uninstaller", [this] { return Utils::GetTempDir(m_config.m_dataDirName, true); }, true);
  if (startup != 0) return startup;
  m_command = GetOption(L"command");
  return _RunUninstall();
}

DWORD CUninstallApp::_CopyWaitBound() const {
  return UninstallUtils::CopyWaitBound(GetOption(L"copy_wait_ms"));
}

int CUninstallApp::ExitCode(int runResult) const {
  return UninstallerExit::ExitCodeOf(HasOption(L"quiet"), runResult);
}

namespace {

// The quiet run's code from what the wait for the copy saw; tag names the run.
int CopyExitCode(const UninstallUtils::CopyHandover& handover, HANDLE copy, DWORD boundMs,
                 const std::wstring& tag, const std::wstring& ownPath) {
  DWORD code = 0;
  switch (handover.Wait(copy, boundMs, &code)) {
    case UninstallUtils::CopyHandover::Outcome::kRemoved:
      // The copy deletes this program's file once it has ended.
      return UninstallerExit::kSuccess;
    case UninstallUtils::CopyHandover::Outcome::kEnded:
      break;
    case UninstallUtils::CopyHandover::Outcome::kTimedOut:
      // The copy carries on and deletes this program's file when it is done.
      LogError(L"CUninstallApp::_RunUninstall, copy's result unknown after %lu ms",
               static_cast<unsigned long>(boundMs));
      return UninstallerExit::kCopyResultUnknown;
    case UninstallUtils::CopyHandover::Outcome::kFailed:
      return UninstallerExit::kCopyResultUnknown;
  }
  // The copy ended without removing anything (it refused, or did not start
  // up): this program goes back where it was, unless an install that ran
  // meanwhile has put its own uninstaller there.
  if (code != UninstallerExit::kSuccess) {
    ::MoveFileExW(UninstallUtils::MovedInstalledPath(tag).c_str(), ownPath.c_str(), 0);
  }
  return static_cast<int>(code);
}

}  // namespace

bool CUninstallApp::_LockForRemoval(Utils::CInstallLock& lock, bool quiet) {
  if (lock.Acquire(m_config.m_productInfoKey, Utils::kInstallLockWaitMs,
                   L"CUninstallApp::_RunUninstall") != Utils::CInstallLock::Outcome::kBusy) {
    return true;
  }
  LogError(L"CUninstallApp::_RunUninstall another install is running, cancel uninstall");
  if (!quiet) {
    const std::wstring productName = GetProductName();
    const std::wstring text = Utils::FormatString(
        GetString("Tavik_Installer_AlreadyInstallingNote").c_str(), productName.c_str());
    ::MessageBoxW(nullptr, text.c_str(), productName.c_str(), MB_OK | MB_ICONINFORMATION);
  }
  return false;
}

int CUninstallApp::_RunUninstall() {
  const std::wstring ownPath = Utils::GetModulePath();
  const bool quiet = HasOption(L"quiet");
  const bool isCopy = UninstallUtils::IsCopiedUninstallerPath(ownPath);
  const std::wstring productName = GetProductName();

  if (!isCopy && !quiet) {
    const std::wstring question = Utils::FormatString(
        GetString("Tavik_Installer_UninstallProgramNote").c_str(), productName.c_str());
    if (::MessageBoxW(nullptr, question.c_str(), productName.c_str(), MB_YESNO) != IDYES) {
      LogInfo(L"CUninstallApp::_RunUninstall user abort uninstall process");
      return 0;
    }
  }

  const std::wstring tag =
      Utils::FormatString(L"unst%lld", static_cast<long long>(Utils::GetCurrentTimeMs()));
  // A quiet run waits for the copy so that its caller learns the result; a
  // quiet run that cannot wait says that it does not know it.
  const UninstallUtils::CopyHandover handover =
      quiet && !isCopy ? UninstallUtils::CopyHandover::Create(tag) : UninstallUtils::CopyHandover();
  // The quiet run moves this program's file out of the install root before
  // the copy starts: not while an install writes the root. The lock goes
  // once the copy runs, which takes it for the removal.
  Utils::CInstallLock firstPhaseLock;
  if (handover.valid() && !_LockForRemoval(firstPhaseLock, quiet)) {
    return UninstallerExit::kAnotherInstallRunning;
  }
  Utils::UniqueHandle copy;
  if (!UninstallUtils::RunCopiedUninstaller(tag, handover.valid() ? &copy : nullptr).empty()) {
    firstPhaseLock.Release();
    if (!quiet) return UninstallerExit::kSuccess;
    if (!copy) return UninstallerExit::kCopyResultUnknown;
    return CopyExitCode(handover, copy.get(), _CopyWaitBound(), tag, ownPath);
  }
  firstPhaseLock.Release();

  // This process removes the installation: it is the copy, or the copy could
  // not be made or started.
  std::wstring installRoot;
  const std::wstring sourcePath = GetOption(L"source_path");
  if (!sourcePath.empty()) installRoot = Utils::GetDirectory(sourcePath);
  if (installRoot.empty()) installRoot = Utils::GetModuleDirectory();
  // One name for the root: started through a short name, another drive letter
  // or another case, it must still find the processes and files it removes.
  installRoot = Utils::CanonicalPath(installRoot);

  // An install under way would leave a half-made installation behind this
  // removal, or put files back into the root it removes: one at a time. A
  // lock that cannot be made (logged) leaves the removal as it was without it.
  Utils::CInstallLock lock;
  if (!_LockForRemoval(lock, quiet)) return UninstallerExit::kAnotherInstallRunning;

  std::wstring versionFile;
  if (!Utils::HasVersionFile(installRoot, &versionFile)) {
    LogError(L"CUninstallApp::_RunUninstall not find tavik.ini at '%s', cancel uninstall",
             versionFile.c_str());
    if (!quiet) {
      const std::wstring text = Utils::FormatString(
          GetString("Not find tavik.ini, unsafe to uninstall").c_str(), productName.c_str());
      ::MessageBoxW(nullptr, text.c_str(), productName.c_str(), MB_OK | MB_ICONINFORMATION);
    }
    return UninstallerExit::kNoVersionFile;
  }

  const int result =
      UninstallUtils::Uninstall({installRoot, GetConfig(), productName}, ProgressCallback());
  lock.Release();  // not held while the result message waits for the user
  if (!quiet) {
    const std::wstring text = Utils::FormatString(
        GetString("Tavik_Installer_ProgramUninstalled").c_str(), productName.c_str());
    ::MessageBoxW(nullptr, text.c_str(), productName.c_str(), MB_OK | MB_ICONINFORMATION);
  }
  // The installed program that waits for this copy ends now, and its moved
  // file with it; this file cannot delete itself while it runs, so it goes at
  // the next restart.
  if (result == UninstallerExit::kSuccess) {
    UninstallUtils::ReleaseInstalledProgram(ownPath, _CopyWaitBound());
  }
  ::MoveFileExW(ownPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  return result;
}
