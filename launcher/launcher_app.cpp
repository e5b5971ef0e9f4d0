#include "launcher_app.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>

#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/time_util.h"
#include "base/unique_resource.h"
#include "error_box.h"
#include "files/directory_util.h"
#include "files/known_folders.h"
#include "install/delete_data_task.h"
#include "install/install_lock.h"
#include "install/version_dirs.h"
#include "network_check.h"

CLauncherApp* g_launcherApp = nullptr;

CLauncherApp::CLauncherApp() { g_launcherApp = this; }

CLauncherApp::~CLauncherApp() { g_launcherApp = nullptr; }

int CLauncherApp::Run(const wchar_t* commandLine) {
  if (commandLine == nullptr) commandLine = L"";
  ParseCommandLine(commandLine);
  m_currentExePath = Utils::GetModulePath();
  m_installDir = Utils::GetDirectory(m_currentExePath);
  m_currentExeName = Utils::GetFileName(m_currentExePath, true);
  const int startup = _InitCommon(
      L"launcher", [this] { return Utils::GetAppDataPath(m_config.m_dataDirName, true); }, true);
  if (startup != 0) return startup;
  m_command = GetOption(L"command");

  // Never waited for: the application starts at once, and the layout repairs
  // and tidy-up wait for the next launch when an install is under way.
  Utils::CInstallLock lock;
  m_mayChangeLayout = lock.Acquire(m_config.m_productInfoKey, 0, L"CLauncherApp::Run") !=
                      Utils::CInstallLock::Outcome::kBusy;
  if (!_LaunchExe(commandLine)) return kResultLaunchFailed;
  if (!m_mayChangeLayout) {
    LogInfo(L"CLauncherApp::Run, an install is running, tidy-up skipped");
    return 0;
  }
  // The application is already starting; nothing below can stop it.
  _WriteVersionFile();
  UpdateDeprecatedPinnedTaskBar();
  _DeleteOldVersionDirs();
  _CleanDeprecatedStartItem();
  return 0;
}

bool CLauncherApp::_LaunchExe(const wchar_t* commandLine) {
  if (std::wcsstr(commandLine, L"/debugbreak") != nullptr) {
    // Time to attach a debugger before anything happens.
    const std::wstring text = Utils::FormatString(L"Launcher process id: %d",
                                                  static_cast<int>(::GetCurrentProcessId()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
  }
  const uint64_t startTime = Utils::GetCurrentTimeMs();
  if (m_mayChangeLayout) Utils::CreateDeleteDataTask(m_config, m_installDir);

  bool fromManifest = false;
  if (!Utils::FindCurrentVersionDir(m_config, m_installDir, m_versionName, m_mainExePath,
                                    fromManifest)) {
    LogError(L"CLauncherApp::_LaunchExe, can't found main exe");
    ::MessageBoxW(nullptr, L"Can't find main exe file", nullptr, MB_OK | MB_ICONWARNING);
    return false;
  }
  LogInfo(L"CLauncherApp::_LaunchExe, found exe '%s'", m_mainExePath.c_str());
  const std::wstring versionDir = Utils::PathJoin(m_installDir, m_versionName);
  if (Utils::IsLink(versionDir)) {
    // Moved elsewhere by the user: started where the link leads, and nothing
    // is moved or renamed through it.
    LogInfo(L"CLauncherApp::_LaunchExe, version directory '%s' is a link, layout kept",
            versionDir.c_str());
  } else if (m_mayChangeLayout) {
    _MoveVersionDir();
    if (!fromManifest) m_mainExePath = _RenameMainExe(m_mainExePath);
  }
  m_mainExeDir = Utils::GetDirectory(m_mainExePath);

  std::wstring command =
      Utils::FormatLongString(L"\"%s\" %s --start_time=%llu", m_mainExePath.c_str(), commandLine,
                              static_cast<unsigned long long>(startTime));
  // The started process inherits this environment; a blank NODE_OPTIONS keeps
  // options from the user's environment out of the application's runtime.
  ::SetEnvironmentVariableW(L"NODE_OPTIONS", L" ");

  char networkText[1024] = {};
  if (CheckNetworkModule(networkText, sizeof(networkText)) != 0) {
    const std::wstring message = NetworkFailureMessage(networkText, ::GetUserDefaultUILanguage());
    LogError(L"CLauncherApp::_LaunchExe, %s", message.c_str());
    ::MessageBoxW(nullptr, message.c_str(), nullptr, MB_OK | MB_ICONWARNING);
  }

  LogInfo(L"Launch app cmdline=%s", command.c_str());
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        m_mainExeDir.c_str(), &startup, &info)) {
    const DWORD error = ::GetLastError();
    LogError(L"CLauncherApp::_LaunchExe, CreateProcessW failed, cmd='%s', error=%d",
             command.c_str(), static_cast<int>(error));
    ShowErrorBox(error, Utils::FormatString(L"Launch process '%s'", m_mainExePath.c_str()));
    return false;
  }
  // The application runs on its own; the launcher does not wait for it.
  const Utils::UniqueHandle process(info.hProcess);
  const Utils::UniqueHandle thread(info.hThread);
  return true;
}
