// CInstallApp: the installer program's application object. Runs the shared
// start-up with the installer's own steps, then dispatches on --command.
#pragma once

#include "app.h"

// Installer-only start-up results.
constexpr int kResultSkinFailed = -4;
constexpr int kResultRelaunchedAsDesktopUser = -5;
constexpr int kResultRelaunchedAsAdmin = -6;
// An MSI command without the component identifier.
constexpr int kResultMsiGuidMissing = -1001;

class CInstallApp : public CTavikApp {
 public:
  CInstallApp();
  ~CInstallApp();

  int Run(const wchar_t* commandLine) override;

 protected:
  // MSI deployment: Active Setup component handling for every user.
  int _RunMsiInstall();
  int _RunUninstallMsi();
  void _IncreaseActiveSetupVersion(const std::wstring& componentId);
  void _RunMsiUninstall(const std::wstring& componentId);
  void _DeleteAllUsersActiveSetupFlag(const std::wstring& componentId);
  void _DeleteOtherUsersActiveSetupFlag(const std::wstring& componentId);

 protected:
  // Relaunches; true when another process now does the work.
  bool _CheckRunAsDesktopUser(const std::wstring& commandLine);
  bool _CheckRunAsAdmin(const std::wstring& commandLine);
  // Loads the install window's skin (the embedded archive or a skin folder).
  bool _InitUISkin();

  int _RunInstallQuiet();
  int _RunInstallUI();
  // Build-time archive commands.
  int _RunPackZip();
  int _RunUnpack();
  int _RunUnzip();

 private:
  // The log folder: --log_dir when given (even empty), else the product's
  // data folder under the roaming application data plus "sdk_storage\log".
  std::wstring _LogDirectory() const;
  int _RunCommand();
};

extern CInstallApp* g_installApp;
