#include "uninstall_app.h"

#include <windows.h>

#include "format.h"
#include "known_folders.h"
#include "log.h"

CUninstallApp* g_uninstallApp = nullptr;

CUninstallApp::CUninstallApp() { g_uninstallApp = this; }

CUninstallApp::~CUninstallApp() { g_uninstallApp = nullptr; }

int CUninstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  if (HasOption(L"wait_debug")) {
    const std::wstring text = Utils::FormatString(L"uninstaller wait debug, pid=%d",
                                                  static_cast<int>(::GetCurrentProcessId()));
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK);
  }
  // The log lives in the temporary folder: the install root and the data
  // folder may both be removed by this run.
  const int startup = _InitCommon(
      L"uninstaller", [this] { return Utils::GetTempDir(m_config.m_dataDirName, true); }, true);
  if (startup != 0) return startup;
  m_command = GetOption(L"command");
  return _RunUninstall();
}

int CUninstallApp::_RunUninstall() {
  LogWarn(L"CUninstallApp::_RunUninstall, uninstall is not available in this build");
  return 0;
}
