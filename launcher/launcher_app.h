// CLauncherApp: the launcher program's application object. It sits in the
// install root under the product's executable name.
#pragma once

#include "app.h"

class CLauncherApp : public CTavikApp {
 public:
  CLauncherApp();
  ~CLauncherApp();

  int Run(const wchar_t* commandLine) override;

 private:
  bool _LaunchExe(const wchar_t* commandLine);

  std::wstring m_mainExePath;
  std::wstring m_mainExeDir;
  std::wstring m_versionName;
  std::wstring m_appUserModelId;
  std::wstring m_installDir;
  std::wstring m_currentExePath;
  std::wstring m_currentExeName;
};

extern CLauncherApp* g_launcherApp;
