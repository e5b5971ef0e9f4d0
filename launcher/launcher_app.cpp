#include "launcher_app.h"

#include "known_folders.h"
#include "log.h"
#include "path_util.h"

CLauncherApp* g_launcherApp = nullptr;

// Start-up result when the main executable was not started.
constexpr int kResultLaunchFailed = -4;

CLauncherApp::CLauncherApp() { g_launcherApp = this; }

CLauncherApp::~CLauncherApp() { g_launcherApp = nullptr; }

int CLauncherApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  m_currentExePath = Utils::GetModulePath();
  m_installDir = Utils::GetDirectory(m_currentExePath);
  m_currentExeName = Utils::GetFileName(m_currentExePath, true);
  const int startup = _InitCommon(
      L"launcher", [this] { return Utils::GetAppDataPath(m_config.m_dataDirName, true); }, true);
  if (startup != 0) return startup;
  m_command = GetOption(L"command");
  if (!_LaunchExe(commandLine)) return kResultLaunchFailed;
  return 0;
}

bool CLauncherApp::_LaunchExe(const wchar_t*) {
  LogWarn(L"CLauncherApp::_LaunchExe, launching is not available in this build");
  return false;
}
