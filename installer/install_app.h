// CInstallApp: the installer program's application object. Runs the shared
// start-up with the installer's own steps, then dispatches on --command.
#pragma once

#include <optional>
#include <string>

#include "app/app.h"
#include "base/progress_callback.h"
#include "base/unique_resource.h"

// The skin archive embedded in the installer (type "BIN").
constexpr WORD kSkinResourceId = 111;

class CInstallWindow;

class CInstallApp : public CTavikApp {
 public:
  CInstallApp();
  ~CInstallApp();

  int Run(const wchar_t* commandLine) override;
  // The code of installer_exit_codes.h: 0 for the window's run; the relaunched
  // process's own code for a command-line run that relaunched it.
  int ExitCode(int runResult) const override;

 protected:
  // MSI deployment: Active Setup component handling for every user.
  int _RunMsiInstall();
  int _RunUninstallMsi();
  void _IncreaseActiveSetupVersion(const std::wstring& componentId);
  void _RunMsiUninstall(const std::wstring& componentId);
  void _DeleteAllUsersActiveSetupFlag(const std::wstring& componentId);
  void _DeleteOtherUsersActiveSetupFlag(const std::wstring& componentId);

 protected:
  // Relaunches as the command line asks. kStarted: another process now does
  // the work, and *process holds it when the system gave its handle.
  enum class Relaunch { kNotAsked, kStarted, kFailed };
  Relaunch _CheckRunAsDesktopUser(const std::wstring& commandLine, Utils::UniqueHandle* process);
  Relaunch _CheckRunAsAdmin(const std::wstring& commandLine, Utils::UniqueHandle* process);
  int _RunInstallQuiet();
  int _RunInstallUI();
  // The build-time archive commands "pack", "unpack" and "unzip"; each returns
  // 0 or the result of one of its failures in installer_exit_codes.h.
  // pack: appends the archive named by --tavik_zip (default: "tavik.zip" two
  // folders above the current directory) to a copy of this program,
  // "output.exe" in the current directory, followed by the program's size.
  int _RunPackZip();
  // unpack: copies the appended archive to --dest_path (default: beside this
  // program, its name with ".zip").
  int _RunUnpack();
  // unzip: extracts the appended archive into --dest_dir (default: beside this
  // program, its name with "_Unzip").
  int _RunUnzip();

 private:
  // Logs a command's failure reports and its success (100).
  static ProgressCallback _LogCallback(const wchar_t* command, bool successWithText);

  // The log folder: --log_dir when given (even empty), else the product's
  // data folder under the roaming application data plus "sdk_storage\log".
  std::wstring _LogDirectory() const;
  // Prepares the window toolkit: DPI awareness unless "dpiaware" is "false",
  // "no" or "0", a forced "dpi" or "scale", and the skin source (the embedded
  // archive, or with "skin_dir" the folder "<product>_installer_skin" beside
  // the program). False when the embedded archive cannot be read.
  bool _InitUISkin();
  int _RunCommand();
  // Whether this process stops after a relaunch attempt, with result (-5 or
  // -6) when it does. The window's run stops only when the relaunch started
  // and continues here when it failed. A command-line run stops either way,
  // so that its code says what happened: after a started relaunch it waits
  // for the relaunched process and keeps its exit code.
  bool _StopsAfter(Relaunch relaunch, HANDLE process, int result, int* runResult);
  // Waits for the relaunched process and keeps its exit code; logs and keeps
  // nothing when there is no handle or the code cannot be read.
  void _WaitForRelaunched(HANDLE process);

  // Whether start-up passed and the command was started.
  bool m_commandRan = false;
  // The exit code of the process a command-line run relaunched and waited for.
  std::optional<DWORD> m_relaunchedExitCode;
  // The interactive install's window; it lives until the process ends.
  CInstallWindow* m_installWindow = nullptr;
};

extern CInstallApp* g_installApp;
