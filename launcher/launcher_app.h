// CLauncherApp: the launcher program's application object. It sits in the
// install root under the product's executable name; shortcuts and the
// start-up entry start it. Each run finds the current version directory,
// brings an older layout up to date, starts the main executable with the
// launcher's own command line plus the start time, and then tidies the
// installation.
#pragma once

#include <string>

#include "app.h"

// The main executable was not started.
constexpr int kResultLaunchFailed = -4;

class CLauncherApp : public CTavikApp {
 public:
  CLauncherApp();
  ~CLauncherApp();

  int Run(const wchar_t* commandLine) override;

  // Redirects pinned task-bar shortcuts that point into the install root at
  // a missing or outdated executable, or carry the wrong identifier.
  void UpdateDeprecatedPinnedTaskBar();

 protected:
  bool _LaunchExe(const wchar_t* commandLine);
  // Moves the current version directory to the configured name, parking an
  // existing one aside under "app.todelete-<seconds>".
  void _MoveVersionDir();
  // The main executable under the configured name (renamed when needed), or
  // path itself when the rename fails.
  std::wstring _RenameMainExe(const std::wstring& path);
  void _WriteVersionFile();
  void _DeleteOldVersionDirs();
  void _CleanDeprecatedStartItem();

  std::wstring m_mainExePath;
  std::wstring m_mainExeDir;
  std::wstring m_versionName;
  std::wstring m_appUserModelId;
  std::wstring m_installDir;
  std::wstring m_currentExePath;
  std::wstring m_currentExeName;
};

extern CLauncherApp* g_launcherApp;

// "Failed" warning box for a system error code and what failed.
void ShowErrorBox(DWORD code, const std::wstring& description);
