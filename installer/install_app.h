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

 private:
  // The log folder: --log_dir when given (even empty), else the product's
  // data folder under the roaming application data plus "sdk_storage\log".
  std::wstring _LogDirectory() const;
  int _RunCommand();
};

extern CInstallApp* g_installApp;
