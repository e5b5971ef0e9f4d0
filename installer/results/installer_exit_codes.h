// The installer's results and exit codes, in one list: each failure is one
// row holding both the result its procedure returns and the exit code a run
// ends with, so that neither number is worked out from the other. This is the
// list a release script or a deployment tool reads (the README's table repeats
// it, and the deployment tests hold the two side by side).
//
// Only the command-line runs (quiet_install, pack, unpack, unzip,
// msi_install, msi_uninstall) report failures; the window's run ends with 0 as
// it always did. Each exit code names one failure of this program and keeps
// that meaning for good; codes stay below 256 because a Unix shell that starts
// the program sees only one byte. The one deliberate exception is 1618,
// "another install is running": Windows Installer's code for it, which
// deployment tools read through GetExitCodeProcess and take as "try again
// later" (a Unix shell under Wine sees 1618 & 255 = 82).
#pragma once

#include <string>

#include "app/app.h"

namespace InstallerExit {

// A failure: what the procedure that meets it returns, and the exit code of a
// command-line run that ends with it.
struct Failure {
  int result;
  int exitCode;
};

// A failure of the packed-installer functions (packed_installer.h), which
// unpack and unzip both run: each of the two commands has its own exit code.
struct PackedFailure {
  int result;
  int unpackExitCode;
  int unzipExitCode;
};

constexpr int kSuccess = 0;

// Start-up, before the command runs: the steps every program of the suite
// shares (app.h), then the installer's own. A relaunch the command line asks
// for (as the desktop user, elevated) fails when it could not be started or
// its result could not be read; a relaunch that ran ends this run with the
// relaunched process's own code.
constexpr Failure kLogFailed = {kResultLogFailed, 1};
constexpr Failure kConfigFailed = {kResultConfigFailed, 2};
constexpr Failure kStringsFailed = {kResultStringsFailed, 3};
constexpr Failure kSkinFailed = {-4, 4};
constexpr Failure kRelaunchedAsDesktopUser = {-5, 5};
constexpr Failure kRelaunchedAsAdmin = {-6, 6};
constexpr Failure kStartupFailures[] = {
    kLogFailed,  kConfigFailed,            kStringsFailed,
    kSkinFailed, kRelaunchedAsDesktopUser, kRelaunchedAsAdmin};

// quiet_install: the install procedure (install_procedure.h), which returns 0
// on success.
constexpr Failure kInstallReleaseArchivesFailed = {-1, 11};
constexpr Failure kInstallSmallArchiveFailed = {-2, 12};
constexpr Failure kInstallPayloadFailed = {-3, 13};
// The install root is not a folder of the product's own: a drive root, the
// profile, a shell folder such as Documents or Windows, or one containing them.
constexpr Failure kInstallRootRefused = {-4, 14};
constexpr Failure kInstallReleaseUninstallerFailed = {-5, 15};
constexpr Failure kInstallReleaseLauncherFailed = {-6, 16};
constexpr Failure kInstallVersionFileFailed = {-7, 17};
constexpr Failure kInstallDesktopShortcutFailed = {-8, 18};
// The volume of the install root has less free space than the payload needs;
// nothing was changed.
constexpr Failure kInstallNotEnoughSpace = {-9, 19};
// Another install, uninstall or launcher tidy-up of the product held the
// install lock for the whole wait; nothing was changed.
constexpr Failure kInstallAnotherInstallRunning = {-10, 1618};
constexpr Failure kInstallFailures[] = {
    kInstallReleaseArchivesFailed,    kInstallSmallArchiveFailed,
    kInstallPayloadFailed,            kInstallRootRefused,
    kInstallReleaseUninstallerFailed, kInstallReleaseLauncherFailed,
    kInstallVersionFileFailed,        kInstallDesktopShortcutFailed,
    kInstallNotEnoughSpace,           kInstallAnotherInstallRunning};

// pack, in the order of its steps.
constexpr Failure kPackArchiveMissing = {-1, 21};
constexpr Failure kPackCopyFailed = {-2, 22};
constexpr Failure kPackArchiveOpenFailed = {-3, 23};
constexpr Failure kPackOutputOpenFailed = {-4, 24};
constexpr Failure kPackSizeFailed = {-5, 25};
constexpr Failure kPackReadFailed = {-6, 26};
constexpr Failure kPackWriteFailed = {-7, 27};
constexpr Failure kPackTrailerFailed = {-8, 28};
constexpr Failure kPackFailures[] = {kPackArchiveMissing,    kPackCopyFailed,
                                     kPackArchiveOpenFailed, kPackOutputOpenFailed,
                                     kPackSizeFailed,        kPackReadFailed,
                                     kPackWriteFailed,       kPackTrailerFailed};

// unpack and unzip: the packed-installer functions, which return 0 or E on
// success.
constexpr PackedFailure kPackedOpenFailed = {-1, 31, 41};   // the installer file cannot be opened
constexpr PackedFailure kTrailerSizeFailed = {-2, 32, 42};  // no size, or fewer than 10 bytes
constexpr PackedFailure kTrailerSeekFailed = {-3, 33, 43};  // cannot move to the trailer
constexpr PackedFailure kTrailerReadFailed = {-4, 34, 44};  // cannot read the trailer
constexpr PackedFailure kTrailerInvalid = {-5, 35, 45};     // E not inside the file, or >= 2 GiB
constexpr PackedFailure kArchiveSeekFailed = {-6, 36, 46};  // cannot move to the archive
constexpr PackedFailure kArchiveUseFailed = {-7, 37, 47};   // extracting or copying it failed
constexpr PackedFailure kPackedFailures[] = {kPackedOpenFailed,  kTrailerSizeFailed,
                                             kTrailerSeekFailed, kTrailerReadFailed,
                                             kTrailerInvalid,    kArchiveSeekFailed,
                                             kArchiveUseFailed};

// msi_install, msi_uninstall: the component identifier is missing or is not a
// GUID in braces; nothing was changed.
constexpr Failure kMsiGuidInvalid = {-1001, 50};
constexpr Failure kMsiFailures[] = {kMsiGuidInvalid};

// A failure result the lists above do not know (never expected).
constexpr int kOtherFailure = 99;

// Whether command runs from the command line alone (no window): only such a
// run reports failures through its exit code.
bool IsCommandLineRun(const std::wstring& command);

// The exit code of a run of command that ended with result. commandRan is
// false when start-up (or a relaunch) ended the run before the command.
int ExitCodeOf(const std::wstring& command, bool commandRan, int result);

}  // namespace InstallerExit
