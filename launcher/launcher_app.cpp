#include "launcher_app.h"

#include "network_check.h"

#include <windows.h>

#include "format.h"
#include "install_layout.h"
#include "known_folders.h"
#include "log.h"
#include "path_util.h"
#include "string_util.h"
#include "time_util.h"
#include "unique_resource.h"

CLauncherApp* g_launcherApp = nullptr;

namespace {

int LastError() { return static_cast<int>(::GetLastError()); }

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Moves a file or directory; an existing destination is never replaced.
bool MoveLogged(const std::wstring& from, const std::wstring& to) {
  LogInfo(L"Rename %s to %s", from.c_str(), to.c_str());
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  LogError(L"Rename %s to %s failed, error=%d", from.c_str(), to.c_str(), LastError());
  return false;
}

}  // namespace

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
  if (!_LaunchExe(commandLine ? commandLine : L"")) return kResultLaunchFailed;
  _WriteVersionFile();
  UpdateDeprecatedPinnedTaskBar();
  _DeleteOldVersionDirs();
  _CleanDeprecatedStartItem();
  return 0;
}

bool CLauncherApp::_LaunchExe(const wchar_t* commandLine) {
  if (std::wstring(commandLine).find(L"/debugbreak") != std::wstring::npos) {
    const std::wstring text = Utils::FormatString(L"Attach a debugger to process %d",
                                                  static_cast<int>(::GetCurrentProcessId()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
  }
  const unsigned long long startTime = Utils::GetCurrentTimeMs();
  Utils::CreateDeleteDataTask(m_config, m_installDir);

  bool fromManifest = false;
  if (!Utils::FindCurrentVersionDir(m_config, m_installDir, m_versionName, m_mainExePath,
                                    fromManifest)) {
    LogError(L"CLauncherApp::_LaunchExe, can't found main exe");
    ::MessageBoxW(nullptr, L"Can't find main exe file", nullptr, MB_OK | MB_ICONWARNING);
    return false;
  }
  LogInfo(L"CLauncherApp::_LaunchExe, found exe '%s'", m_mainExePath.c_str());
  _MoveVersionDir();
  if (!fromManifest) m_mainExePath = _RenameMainExe(m_mainExePath);
  m_mainExeDir = Utils::GetDirectory(m_mainExePath);

  std::wstring command = Utils::FormatLongString(L"\"%s\" %s --start_time=%llu",
                                                 m_mainExePath.c_str(), commandLine, startTime);
  // The application is an Electron program: an empty NODE_OPTIONS keeps
  // options inherited from the user's environment out of it.
  ::SetEnvironmentVariableW(L"NODE_OPTIONS", L" ");

  char networkText[1024] = {};
  if (CheckNetworkModule(networkText, sizeof(networkText)) != 0) {
    const std::wstring message = NetworkFailureMessage(networkText);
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
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  return true;
}

void CLauncherApp::_MoveVersionDir() {
  const std::wstring& wanted = m_config.m_versionDirName;
  if (_wcsicmp(m_versionName.c_str(), wanted.c_str()) == 0) return;
  const std::wstring target = Utils::PathJoin(m_installDir, wanted);
  if (PathExists(target)) {
    const std::wstring parked = Utils::PathJoin(
        m_installDir, Utils::FormatString(L"%s-%lld", L"app.todelete",
                                          static_cast<long long>(Utils::GetCurrentTimeMs() / 1000)));
    MoveLogged(target, parked);
  }
  const std::wstring source = Utils::PathJoin(m_installDir, m_versionName);
  if (!MoveLogged(source, target)) return;
  m_versionName = wanted;
  m_mainExePath = Utils::PathJoin(target, Utils::GetFileName(m_mainExePath, true));
}

std::wstring CLauncherApp::_RenameMainExe(const std::wstring& path) {
  const std::wstring renamed = Utils::PathJoin(Utils::GetDirectory(path), m_config.m_exeFileName);
  if (_wcsicmp(Utils::GetFileName(path, true).c_str(), m_config.m_exeFileName.c_str()) == 0) {
    return renamed;
  }
  LogInfo(L"CLauncherApp::_RenameMainExe rename main exe '%s' to '%s", path.c_str(),
          renamed.c_str());
  if (::MoveFileExW(path.c_str(), renamed.c_str(), MOVEFILE_WRITE_THROUGH)) return renamed;
  LogError(L"CLauncherApp::_RenameMainExe failed, MoveFileExW '%s'->'%s' failed, error=%d",
           path.c_str(), renamed.c_str(), LastError());
  return path;
}
