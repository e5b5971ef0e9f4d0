/*
 * Turns a command's internal result into the process exit code. The command is looked at first,
 * then whether it ran at all, because the same result number means different things to start-up
 * and to each command.
 */
#include "exit_codes.h"

#include "install_app.h"
#include "procedure/install_procedure.h"

namespace InstallerExit {

bool IsCommandLineRun(const std::wstring& command) {
  return command == L"quiet_install" || command == L"pack" || command == L"unpack" ||
         command == L"unzip" || command == L"msi_install" || command == L"msi_uninstall";
}

namespace {

int StartupExitCode(int result) {
  switch (result) {
    case kResultLogFailed: return kLogFailed;
    case kResultConfigFailed: return kConfigFailed;
    case kResultStringsFailed: return kStringsFailed;
    case kResultSkinFailed: return kSkinFailed;
    case kResultRelaunchedAsDesktopUser: return kRelaunchedAsDesktopUser;
    case kResultRelaunchedAsAdmin: return kRelaunchedAsAdmin;
    default: return kOtherFailure;
  }
}

// base minus result for a result from -1 to -lowest, else kOtherFailure.
int InRange(int base, int lowest, int result) {
  // With base 10 and lowest -9, result -4 gives 14; -10 or a positive result gives kOtherFailure.
  return result <= -1 && result >= lowest ? base - result : kOtherFailure;
}

}  // namespace

int ExitCodeOf(const std::wstring& command, bool commandRan, int result) {
  if (result == 0 || !IsCommandLineRun(command)) return kSuccess;
  if (!commandRan) return StartupExitCode(result);
  if (command == L"quiet_install") {
    // Tested before InRange, which could only answer 11 to 19 or kOtherFailure here.
    if (result == InstallUtils::kInstallAnotherInstallRunning) return kAnotherInstallRunning;
    return InRange(10, -9, result);
  }
  if (command == L"pack") return InRange(20, -8, result);
  if (command == L"unpack") return InRange(kUnpackBase, -7, result);
  if (command == L"unzip") return InRange(kUnzipBase, -7, result);
  // Only msi_install and msi_uninstall get this far.
  return result == kResultMsiGuidMissing ? kMsiGuidInvalid : kOtherFailure;
}

}  // namespace InstallerExit
