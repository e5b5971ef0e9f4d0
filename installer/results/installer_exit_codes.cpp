/*
 * Translates a run's result into the process exit code by searching one failure table. Result
 * numbers repeat between tables, so the stage and the command must pick the table first: -1 is 11
 * for quiet_install but 21 for pack.
 */
#include "results/installer_exit_codes.h"

#include <cstddef>

namespace InstallerExit {

// The match is exact, so Quiet_Install is not a command-line run and ends with 0.
bool IsCommandLineRun(const std::wstring& command) {
  return command == L"quiet_install" || command == L"pack" || command == L"unpack" ||
         command == L"unzip" || command == L"msi_install" || command == L"msi_uninstall";
}

namespace {

// The exit code of the failure in list whose result is result.
template <size_t n>
int ExitCodeIn(const Failure (&list)[n], int result) {
  for (const Failure& failure : list) {
    if (failure.result == result) return failure.exitCode;
  }
  return kOtherFailure;
}

int PackedExitCode(bool unzip, int result) {
  for (const PackedFailure& failure : kPackedFailures) {
    if (failure.result == result) return unzip ? failure.unzipExitCode : failure.unpackExitCode;
  }
  return kOtherFailure;
}

}  // namespace

int ExitCodeOf(const std::wstring& command, bool commandRan, int result) {
  if (result == 0 || !IsCommandLineRun(command)) return kSuccess;
  if (!commandRan) return ExitCodeIn(kStartupFailures, result);
  if (command == L"quiet_install") return ExitCodeIn(kInstallFailures, result);
  if (command == L"pack") return ExitCodeIn(kPackFailures, result);
  if (command == L"unpack") return PackedExitCode(false, result);
  if (command == L"unzip") return PackedExitCode(true, result);
  // Just msi_install and msi_uninstall get this far, because IsCommandLineRun has turned away
  // other names.
  return ExitCodeIn(kMsiFailures, result);
}

}  // namespace InstallerExit
