// The uninstaller's exit codes: the one list a deployment tool reads (the
// README's table repeats it). Only the quiet run (--quiet) reports failures;
// the run with message boxes ends with 0 as it always did. The installed
// program hands the work to its copy in the temporary folder and, when quiet,
// waits for the copy and ends with the copy's code. Each number keeps its
// meaning for good; all stay below 256 (a Unix shell sees one byte) except
// 1618, "another install is running": Windows Installer's code for it, which
// deployment tools read through GetExitCodeProcess and take as "try again
// later" (a Unix shell under Wine sees 1618 & 255 = 82).
#pragma once

namespace UninstallerExit {

constexpr int kSuccess = 0;

// Start-up, before anything is removed.
constexpr int kLogFailed = 1;
constexpr int kConfigFailed = 2;
constexpr int kStringsFailed = 3;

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

}  // namespace UninstallerExit
