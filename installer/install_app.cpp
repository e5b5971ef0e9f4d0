/*
 * Takes the installer from its command line to an exit code. Run answers a usage request first,
 * then does the shared start-up and prepares the skin, then tries the two relaunches, and only
 * then hands over to the command. Each relaunch check yields a Relaunch value and perhaps a
 * process handle, and _StopsAfter turns the pair into a decision to stop or go on. What happened
 * is kept in m_commandRan and m_relaunchedExitCode, which ExitCode reads, so ExitCode is to be
 * called after Run has returned.
 */
#include "install_app.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/elevation.h"
#include "app/os_version.h"
#include "app/usage_request.h"
#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/known_folders.h"
#include "install_window.h"
#include "paint_manager.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"
#include "procedure/install_steps.h"
#include "procedure/relaunch_command.h"
#include "results/installer_exit_codes.h"
#include "system_library.h"
#include "toolkit_library_loader.h"
#include "ui_settings.h"
#include "usage_text.h"
#include "window_context.h"

// Does not own the object: the constructor sets it and the destructor clears it, so it is null
// outside the application object's lifetime.
CInstallApp* g_installApp = nullptr;

CInstallApp::CInstallApp() { g_installApp = this; }

CInstallApp::~CInstallApp() { g_installApp = nullptr; }

std::wstring CInstallApp::_LogDirectory() const {
  if (HasOption(L"log_dir")) return GetOption(L"log_dir");
  return Utils::PathJoin(Utils::GetAppDataPath(m_config.m_dataDirName, true), L"sdk_storage\\log");
}

int CInstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  // Answered before the start-up, so asking for help sets up no skin and relaunches nothing.
  if (Utils::IsUsageRequest(*this)) {
    Utils::ShowUsage(kUsageText);
    return 0;
  }
  // Libraries loaded by name never come from the current directory, and the
  // window toolkit's only from the system directory, signature checked.
  ::SetDllDirectoryW(L"");
  // Has to be in place before _InitUISkin, the first step here that uses the toolkit.
  Toolkit::SetLibraryLoader(&InstallUtils::LoadToolkitLibrary);
  const int startup = _InitCommon(L"installer", [this] { return _LogDirectory(); }, false);
  if (startup != 0) return startup;
  if (!_InitUISkin()) return InstallerExit::kSkinFailed.result;
  // A std::wstring cannot be built from a null pointer, so a null command line becomes empty text.
  const std::wstring arguments = commandLine ? commandLine : L"";
  int result = 0;
  Utils::UniqueHandle asDesktopUser;
  // The two checks test IsAdmin() in opposite senses, so at most one acts in a given process: an
  // elevated one can only take the desktop user relaunch, any other only the administrator one.
  const Relaunch desktopRelaunch = _CheckRunAsDesktopUser(arguments, &asDesktopUser);
  if (_StopsAfter(desktopRelaunch, asDesktopUser.get(),
                  InstallerExit::kRelaunchedAsDesktopUser.result, &result)) {
    return result;
  }
  Utils::UniqueHandle asAdmin;
  const Relaunch adminRelaunch = _CheckRunAsAdmin(arguments, &asAdmin);
  if (_StopsAfter(adminRelaunch, asAdmin.get(), InstallerExit::kRelaunchedAsAdmin.result,
                  &result)) {
    return result;
  }
  m_command = GetOption(L"command");
  // Set before the command runs because it records the start, not the success; each return above
  // leaves it false, which lets ExitCode tell the cases apart.
  m_commandRan = true;
  return _RunCommand();
}

// A relaunched process's code wins over runResult. The optional keeps a real code of 0 apart from
// "no code"; a DWORD above the int range turns negative, as 0xC0000005 becomes -1073741819.
int CInstallApp::ExitCode(int runResult) const {
  if (m_relaunchedExitCode) return static_cast<int>(*m_relaunchedExitCode);
  return InstallerExit::ExitCodeOf(GetOption(L"command"), m_commandRan, runResult);
}

// Names are compared exactly, case included, and anything else, such as "Pack" or no command at
// all, opens the interactive install.
int CInstallApp::_RunCommand() {
  if (m_command == L"pack") return _RunPackZip();
  if (m_command == L"unpack") return _RunUnpack();
  if (m_command == L"unzip") return _RunUnzip();
  if (m_command == L"quiet_install") return _RunInstallQuiet();
  if (m_command == L"msi_uninstall") return _RunUninstallMsi();
  if (m_command == L"msi_install") return _RunMsiInstall();
  return _RunInstallUI();
}

namespace {

// Vista or later, where elevation and the shell's token exist. The kernel's own
// version is read through the signature-checked ntdll; where that check cannot
// verify ntdll (Wine, whose libraries carry no signatures) the system's version
// verification answers instead, rather than ignoring the option unseen.
bool CanRelaunch() { return Utils::IsVistaOrLater() || Utils::IsOsVersionAtLeast(6, 0, 0); }

}  // namespace

bool CInstallApp::_StopsAfter(Relaunch relaunch, HANDLE process, int result, int* runResult) {
  if (relaunch == Relaunch::kNotAsked) return false;
  if (!InstallerExit::IsCommandLineRun(GetOption(L"command"))) {
    // The window's run carries on with the rights it has; *runResult stays untouched whenever the
    // answer is false.
    if (relaunch == Relaunch::kFailed) return false;
    *runResult = result;
    return true;
  }
  // After kFailed there is nothing to wait for, so m_relaunchedExitCode stays empty and ExitCode
  // works from result instead.
  if (relaunch == Relaunch::kStarted) _WaitForRelaunched(process);
  *runResult = result;
  return true;
}

// Only borrows the handle; the UniqueHandle in Run closes it.
void CInstallApp::_WaitForRelaunched(HANDLE process) {
  if (process == nullptr) {
    LogError(L"CInstallApp::_WaitForRelaunched, the system gave no handle of the relaunched "
             L"process, its result cannot be read");
    return;
  }
  DWORD code = 0;
  // The wait has to come first: for a process still running, GetExitCodeProcess succeeds with
  // STILL_ACTIVE (259), which would pass for a real result.
  if (::WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(process, &code)) {
    LogError(L"CInstallApp::_WaitForRelaunched, result of the relaunched process unknown, "
             L"error=%d",
             static_cast<int>(::GetLastError()));
    return;
  }
  LogInfo(L"CInstallApp::_WaitForRelaunched, relaunched process ended, exit code %lu",
          static_cast<unsigned long>(code));
  m_relaunchedExitCode = code;
}

CInstallApp::Relaunch CInstallApp::_CheckRunAsDesktopUser(const std::wstring& commandLine,
                                                          Utils::UniqueHandle* process) {
  // The tried_desktop_user option ends the check even while as_desktop_user is present, which
  // keeps relaunches from chaining. The option tests come first, so the version check behind
  // CanRelaunch runs only when a relaunch was asked for.
  if (!HasOption(L"as_desktop_user") || HasOption(L"tried_desktop_user") || !CanRelaunch() ||
      !Utils::IsAdmin()) {
    return Relaunch::kNotAsked;
  }
  LogWarn(L"CInstallWindow::_CheckRunAsDesktopUser, rerun as desktop user");
  const std::wstring path = Utils::GetModulePath();
  // Not const, because the launch receives a writable pointer into this buffer.
  std::wstring command = InstallUtils::DesktopUserRelaunchCommand(path, commandLine);
  const std::wstring cwd = Utils::GetCurrentDir();
  STARTUPINFOW startup = {};
  PROCESS_INFORMATION info = {};
  if (Utils::RunAsDesktopUser(nullptr, &command[0], cwd.c_str(), &startup, &info)) {
    process->reset(info.hProcess);
    // Only the process handle goes to the caller; the thread handle is closed on leaving this
    // block.
    Utils::UniqueHandle thread(info.hThread);
    return Relaunch::kStarted;
  }
  LogError(L"CInstallApp::_CheckRunAsDesktopUser, RunAsDesktopUser failed, path=%s, cmd=%s, "
           L"error=%d",
           path.c_str(), command.c_str(), static_cast<int>(::GetLastError()));
  return Relaunch::kFailed;
}

CInstallApp::Relaunch CInstallApp::_CheckRunAsAdmin(const std::wstring& commandLine,
                                                    Utils::UniqueHandle* process) {
  if (!HasOption(L"as_admin_user") || HasOption(L"tried_admin_user") || !CanRelaunch() ||
      Utils::IsAdmin()) {
    return Relaunch::kNotAsked;
  }
  const std::wstring path = Utils::GetModulePath();
  const std::wstring parameters = InstallUtils::AdminRelaunchParameters(commandLine);
  const std::wstring cwd = Utils::GetCurrentDir();
  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = sizeof(execute);
  // The process handle, when the shell gives one, lets a command-line run
  // wait for the result.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC;
  // The "runas" verb asks for elevation. A user who declines the prompt makes ShellExecuteExW
  // fail, so a refusal ends as kFailed.
  execute.lpVerb = L"runas";
  // The structure holds bare pointers into path, parameters and cwd, which must stay alive until
  // the call returns.
  execute.lpFile = path.c_str();
  execute.lpParameters = parameters.c_str();
  execute.lpDirectory = cwd.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExW(&execute)) {
    // Can be null even on success, when the shell reports no process; _WaitForRelaunched allows
    // for that.
    process->reset(execute.hProcess);
    return Relaunch::kStarted;
  }
  LogError(L"CInstallApp::_CheckRunAsAdmin, ShellExecuteW failed, path=%s, cmd=%s, error=%d",
           path.c_str(), parameters.c_str(), static_cast<int>(::GetLastError()));
  return Relaunch::kFailed;
}

int CInstallApp::_RunInstallQuiet() {
  std::wstring target = Utils::GetLocalAppDataPath(m_config.m_installDirName, true);
  const std::wstring option = GetOption(L"target_dir");
  // An empty --target_dir keeps the default folder, unlike --log_dir, where an empty value is
  // taken as given.
  if (!option.empty()) target = option;
  LogInfo(L"CApplication::_RunInstallQuiet, install to '%s'", target.c_str());
  CInstallConfig choices;
  choices.m_installDir = target;
  return InstallUtils::Install(MakeInstallRequest(*this, choices), ProgressCallback());
}

int CInstallApp::_RunInstallUI() {
  LogInfo(L"CApplication::_RunInstallUI");
  CInstallWindowInputs inputs;
  inputs.settings = InstallUI::ReadUISettings(GetConfigJson());
  inputs.request = MakeInstallRequest(*this, CInstallConfig());
  inputs.steps = MakeInstallProcedureSteps();
  // Captures this, so the application object must outlive the window that calls it.
  inputs.text = [this](const char* key) { return GetString(key); };
  inputs.unattended = HasOption(L"S");
  inputs.window = InstallUI::WindowContextOf(*this);
  m_installWindow = new CInstallWindow(std::move(inputs));
  m_installWindow->CreateMainWindow();
  m_installWindow->ShowWindow(true, true);
  // Every way out of the window ends the process from inside it.
  Toolkit::CPaintManagerUI::MessageLoop();
  return 0;
}
