// CUninstallApp: the uninstaller's application object. The installed
// "uninstall.exe" asks for confirmation and hands the work to a copy of itself
// in the temporary folder; the copy removes the installation whose root holds
// the program named by --source_path.
#pragma once

#include <windows.h>

#include "app/app.h"
#include "install/install_lock.h"

class CUninstallApp : public CTavikApp {
 public:
  CUninstallApp();
  ~CUninstallApp();

  // Start-up as in every program of the suite (log in the temporary folder),
  // then _RunUninstall. Returns a start-up failure code or its result.
  int Run(const wchar_t* commandLine) override;
  // The code of uninstaller_exit_codes.h for a quiet run; 0 for a run with message boxes.
  int ExitCode(int runResult) const override;

 private:
  // Confirm (installed program, not quiet), start the copy, or remove the
  // installation when this is the copy or the copy could not be started.
  // Returns an exit code of uninstaller_exit_codes.h; a quiet run that started the copy
  // returns the copy's.
  int _RunUninstall();
  // How long a quiet run waits for its copy, and the copy for it to end
  // (copy_handover.h); --copy_wait_ms can only shorten it.
  DWORD _CopyWaitBound() const;
  // Takes the product's install lock for a removal; false (logged, and shown
  // unless quiet) when an install keeps it for the whole wait.
  bool _LockForRemoval(Utils::CInstallLock& lock, bool quiet);
};

// The running uninstaller's application object; null outside its lifetime.
extern CUninstallApp* g_uninstallApp;
