// The installer's exit codes: the one list a release script or a deployment
// tool reads (the README's table repeats it). Only the command-line runs
// (quiet_install, pack, unpack, unzip, msi_install, msi_uninstall) report
// failures; the window's run ends with 0 as it always did. Each number names
// one failure of this program and keeps that meaning for good; numbers stay
// below 256 because a Unix shell that starts the program sees only one byte.
// The one deliberate exception is 1618, "another install is running":
// Windows Installer's code for it, which deployment tools read through
// GetExitCodeProcess and take as "try again later" (a Unix shell under Wine
// sees 1618 & 255 = 82).
#pragma once

#include <string>

namespace InstallerExit {

constexpr int kSuccess = 0;

// Start-up, before the command runs.
constexpr int kLogFailed = 1;
constexpr int kConfigFailed = 2;
constexpr int kStringsFailed = 3;
constexpr int kSkinFailed = 4;
// The command line asked for a relaunch (as the desktop user, elevated) that
// could not be started, or whose result could not be read; a relaunch that
// ran ends this run with the relaunched process's own code.
constexpr int kRelaunchedAsDesktopUser = 5;
constexpr int kRelaunchedAsAdmin = 6;

// quiet_install: the install procedure's results -1 to -9.
constexpr int kInstallReleaseArchivesFailed = 11;
constexpr int kInstallSmallArchiveFailed = 12;
constexpr int kInstallPayloadFailed = 13;
constexpr int kInstallRootRefused = 14;
constexpr int kInstallReleaseUninstallerFailed = 15;
constexpr int kInstallReleaseLauncherFailed = 16;
constexpr int kInstallVersionFileFailed = 17;
constexpr int kInstallDesktopShortcutFailed = 18;
// The target drive has not enough free space for the payload.
constexpr int kInstallNotEnoughSpace = 19;

// pack: its steps' results -1 to -8.
constexpr int kPackArchiveMissing = 21;
constexpr int kPackCopyFailed = 22;
constexpr int kPackArchiveOpenFailed = 23;
constexpr int kPackOutputOpenFailed = 24;
constexpr int kPackSizeFailed = 25;
constexpr int kPackReadFailed = 26;
constexpr int kPackWriteFailed = 27;
constexpr int kPackTrailerFailed = 28;

// unpack (31 to 37) and unzip (41 to 47): the packed-installer results -1 to
// -7 (the installer cannot be opened, its trailer is missing, unreadable or
// invalid, the archive cannot be reached, copied or extracted).
constexpr int kUnpackBase = 30;
constexpr int kUnzipBase = 40;

// msi_install, msi_uninstall: the component identifier is missing or is not a
// GUID in braces; nothing was changed.
constexpr int kMsiGuidInvalid = 50;

// quiet_install: another install, uninstall or launcher tidy-up of the
// product held the install lock for the whole wait; nothing was changed.
constexpr int kAnotherInstallRunning = 1618;
// A failure result the list above does not know (never expected).
constexpr int kOtherFailure = 99;

// Whether command runs from the command line alone (no window): only such a
// run reports failures through its exit code.
bool IsCommandLineRun(const std::wstring& command);

// The exit code of a run of command that ended with result. commandRan is
// false when start-up (or a relaunch) ended the run before the command.
int ExitCodeOf(const std::wstring& command, bool commandRan, int result);

}  // namespace InstallerExit
