// CLauncherApp: the launcher program's application object. It sits in the
// install root under the product's executable name; shortcuts and the
// start-up entry start it. Each run finds the current version directory,
// brings an older layout up to date, starts the main executable with the
// launcher's own command line plus the start time, and then tidies the
// installation.
#pragma once

#include <string>

#include "app/app.h"

// The main executable was not started.
constexpr int kResultLaunchFailed = -4;

class CLauncherApp : public CTavikApp {
 public:
  CLauncherApp();
  ~CLauncherApp();

  // The start-up sequence, the launch and, after a successful launch, the
  // tidy-up. 0, a start-up failure (-1 to -3) or kResultLaunchFailed.
  int Run(const wchar_t* commandLine) override;

  // Redirects pinned task-bar shortcuts that point into the install root at a
  // missing or outdated executable, or carry another application identifier,
  // to the current main executable.
  void UpdateDeprecatedPinnedTaskBar();

 protected:
  // Finds, prepares and starts the main executable; false when none was
  // found or the process could not be created (both shown to the user).
  bool _LaunchExe(const wchar_t* commandLine);
  // Moves the current version directory to version_dir_name, parking an
  // existing one under "app.todelete-<seconds>"; a failed move keeps the old
  // names.
  void _MoveVersionDir();
  // The main executable under exe_file_name (renamed when needed), or path
  // itself when the rename fails.
  std::wstring _RenameMainExe(const std::wstring& path);

  // Tidy-up after a successful launch, in the order Run calls them.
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
  // False while an install or uninstall holds the product's install lock:
  // the launch then starts what it finds and changes nothing in the root.
  bool m_mayChangeLayout = true;
};

// The launcher's application object; null outside its lifetime.
extern CLauncherApp* g_launcherApp;
