// The uninstaller's results and exit codes, in one list: the one a
// deployment tool reads (the README's table repeats it, and the deployment
// tests hold the two side by side). Only the quiet run (--quiet) reports
// failures; the run with message boxes ends with 0 as it always did. The
// installed program hands the work to its copy in the temporary folder and,
// when quiet, waits for the copy and ends with the copy's code. Each number
// keeps its meaning for good; all stay below 256 (a Unix shell sees one byte)
// except 1618, "another install is running": Windows Installer's code for it,
// which deployment tools read through GetExitCodeProcess and take as "try
// again later" (a Unix shell under Wine sees 1618 & 255 = 82).
#pragma once

#include "app/app.h"

namespace UninstallerExit {

// A start-up failure: the result the start-up shared by the suite's programs
// (app.h) returns, and the exit code of a quiet run that ends with it.
struct StartupFailure {
  int result;
  int exitCode;
};

constexpr int kSuccess = 0;

// Start-up, before anything is removed.
constexpr StartupFailure kLogFailed = {kResultLogFailed, 1};
constexpr StartupFailure kConfigFailed = {kResultConfigFailed, 2};
constexpr StartupFailure kStringsFailed = {kResultStringsFailed, 3};
constexpr StartupFailure kStartupFailures[] = {kLogFailed, kConfigFailed, kStringsFailed};

// The removal's own results below are exit codes themselves: the run returns
// them as they are, and a quiet installed program ends with its copy's.

// The folder to remove holds no version file (tavik.ini): it is not an
// installation of the product and nothing was removed.
constexpr int kNoVersionFile = 10;
// The copy was started but its result could not be read.
constexpr int kCopyResultUnknown = 11;

// An install, another uninstall or a launcher tidy-up of the product held the
// install lock for the whole wait; nothing was removed.
constexpr int kAnotherInstallRunning = 1618;
// A failure result the list above does not know (never expected).
constexpr int kOtherFailure = 99;

// The exit code of a run that ended with runResult; quiet says whether the
// run was the quiet one.
constexpr int ExitCodeOf(bool quiet, int runResult) {
  if (!quiet) return kSuccess;
  for (const StartupFailure& failure : kStartupFailures) {
    if (failure.result == runResult) return failure.exitCode;
  }
  return runResult >= 0 ? runResult : kOtherFailure;
}

}  // namespace UninstallerExit
