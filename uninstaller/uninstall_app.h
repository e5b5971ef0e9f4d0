// CUninstallApp: the uninstaller program's application object.
#pragma once

#include "app.h"

class CUninstallApp : public CTavikApp {
 public:
  CUninstallApp();
  ~CUninstallApp();

  int Run(const wchar_t* commandLine) override;

 private:
  int _RunUninstall();
};

extern CUninstallApp* g_uninstallApp;
