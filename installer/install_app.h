// CInstallApp: the installer program's application object. Runs the shared
// start-up with the installer's own steps, then dispatches on --command.
#pragma once

#include "app.h"

// Installer-only start-up results.
constexpr int kResultSkinFailed = -4;
constexpr int kResultRelaunchedAsDesktopUser = -5;
constexpr int kResultRelaunchedAsAdmin = -6;

class CInstallApp : public CTavikApp {
 public:
  CInstallApp();
  ~CInstallApp();

  int Run(const wchar_t* commandLine) override;

 private:
  // The log folder: --log_dir when given (even empty), else the product's
  // data folder under the roaming application data plus "sdk_storage\log".
  std::wstring _LogDirectory() const;
  int _RunCommand();
};

extern CInstallApp* g_installApp;
