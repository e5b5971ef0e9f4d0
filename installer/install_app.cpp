#include "install_app.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "elevation.h"
#include "exit_codes.h"
#include "format.h"
#include "install_config.h"
#include "install_procedure.h"
#include "install_window.h"
#include "known_folders.h"
#include "log.h"
#include "os_version.h"
#include "paint_manager.h"
#include "path_util.h"
#include "relaunch_command.h"
#include "system_library.h"
#include "toolkit_library_loader.h"
#include "ui_settings.h"
#include "unique_resource.h"

CInstallApp* g_installApp = nullptr;

CInstallApp::CInstallApp() { g_installApp = this; }

CInstallApp::~CInstallApp() { g_installApp = nullptr; }

std::wstring CInstallApp::_LogDirectory() const {
  if (HasOption(L"log_dir")) return GetOption(L"log_dir");
  return Utils::PathJoin(Utils::GetAppDataPath(m_config.m_dataDirName, true), L"sdk_storage\\log");
}

int CInstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  // Libraries loaded by name never come from the current directory, and the
  // window toolkit's only from the system directory, signature checked.
  ::SetDllDirectoryW(L"");
  Toolkit::SetLibraryLoader(&InstallUtils::LoadToolkitLibrary);
  const int startup = _InitCommon(L"installer", [this] { return _LogDirectory(); }, false);
  if (startup != 0) return startup;
  if (!_InitUISkin()) return kResultSkinFailed;
  const std::wstring arguments = commandLine ? commandLine : L"";
  if (_CheckRunAsDesktopUser(arguments)) return kResultRelaunchedAsDesktopUser;
  if (_CheckRunAsAdmin(arguments)) return kResultRelaunchedAsAdmin;
  m_command = GetOption(L"command");
  m_commandRan = true;
  return _RunCommand();
}

int CInstallApp::ExitCode(int runResult) const {
  return InstallerExit::ExitCodeOf(GetOption(L"command"), m_commandRan, runResult);
}

int CInstallApp::_RunCommand() {
  if (m_command == L"pack") return _RunPackZip();
  if (m_command == L"unpack") return _RunUnpack();
  if (m_command == L"unzip") return _RunUnzip();
  if (m_command == L"quiet_install") return _RunInstallQuiet();
  if (m_command == L"msi_uninstall") return _RunUninstallMsi();
  if (m_command == L"msi_install") return _RunMsiInstall();
  return _RunInstallUI();
}

bool CInstallApp::_CheckRunAsDesktopUser(const std::wstring& commandLine) {
  if (!HasOption(L"as_desktop_user") || HasOption(L"tried_desktop_user") ||
      !Utils::IsVistaOrLater() || !Utils::IsAdmin()) {
    return false;
  }
  LogWarn(L"CInstallWindow::_CheckRunAsDesktopUser, rerun as desktop user");
  const std::wstring path = Utils::GetModulePath();
  std::wstring command = InstallUtils::DesktopUserRelaunchCommand(path, commandLine);
  const std::wstring cwd = Utils::GetCurrentDir();
  STARTUPINFOW startup = {};
  PROCESS_INFORMATION info = {};
  if (Utils::RunAsDesktopUser(nullptr, &command[0], cwd.c_str(), &startup, &info)) {
    // The new process does the work; its handles are not needed here.
    Utils::UniqueHandle process(info.hProcess);
    Utils::UniqueHandle thread(info.hThread);
    return true;
  }
  LogError(L"CInstallApp::_CheckRunAsDesktopUser, RunAsDesktopUser failed, path=%s, cmd=%s, "
           L"error=%d",
           path.c_str(), command.c_str(), static_cast<int>(::GetLastError()));
  return false;
}

bool CInstallApp::_CheckRunAsAdmin(const std::wstring& commandLine) {
  if (!HasOption(L"as_admin_user") || HasOption(L"tried_admin_user") ||
      !Utils::IsVistaOrLater() || Utils::IsAdmin()) {
    return false;
  }
  const std::wstring path = Utils::GetModulePath();
  const std::wstring parameters = InstallUtils::AdminRelaunchParameters(commandLine);
  const std::wstring cwd = Utils::GetCurrentDir();
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"runas", path.c_str(), parameters.c_str(),
                                           cwd.c_str(), SW_SHOWNORMAL);
  if (reinterpret_cast<INT_PTR>(result) > 32) return true;
  LogError(L"CInstallApp::_CheckRunAsAdmin, ShellExecuteW failed, path=%s, cmd=%s, error=%d",
           path.c_str(), parameters.c_str(), static_cast<int>(::GetLastError()));
  return false;
}

int CInstallApp::_RunInstallQuiet() {
  std::wstring target = Utils::GetLocalAppDataPath(m_config.m_installDirName, true);
  const std::wstring option = GetOption(L"target_dir");
  if (!option.empty()) target = option;
  LogInfo(L"CApplication::_RunInstallQuiet, install to '%s'", target.c_str());
  CInstallConfig config;
  config.m_installDir = target;
  return InstallUtils::Install(&config, ProgressCallback());
}

int CInstallApp::_RunInstallUI() {
  LogInfo(L"CApplication::_RunInstallUI");
  m_installWindow = new CInstallWindow(InstallUI::ReadUISettings(GetConfigJson()));
  m_installWindow->CreateMainWindow();
  m_installWindow->ShowWindow(true, true);
  // Every way out of the window ends the process from inside it.
  Toolkit::CPaintManagerUI::MessageLoop();
  return 0;
}
