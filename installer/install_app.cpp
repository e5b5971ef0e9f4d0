#include "install_app.h"

#include <windows.h>

#include "known_folders.h"
#include "log.h"
#include "path_util.h"

CInstallApp* g_installApp = nullptr;

CInstallApp::CInstallApp() { g_installApp = this; }

CInstallApp::~CInstallApp() { g_installApp = nullptr; }

std::wstring CInstallApp::_LogDirectory() const {
  if (HasOption(L"log_dir")) return GetOption(L"log_dir");
  return Utils::PathJoin(Utils::GetAppDataPath(m_config.m_dataDirName, true), L"sdk_storage\\log");
}

int CInstallApp::Run(const wchar_t* commandLine) {
  ParseCommandLine(commandLine);
  // Libraries loaded by name never come from the current directory.
  ::SetDllDirectoryW(L"");
  const int startup = _InitCommon(L"installer", [this] { return _LogDirectory(); }, false);
  if (startup != 0) return startup;
  if (!_InitUISkin()) return kResultSkinFailed;
  m_command = GetOption(L"command");
  return _RunCommand();
}

int CInstallApp::_RunCommand() {
  LogWarn(L"CApplication::Run, command '%s' is not available in this build", m_command.c_str());
  return 0;
}
