// The installer's documented exit codes, derived from the run's result.
#include <gtest/gtest.h>

#include "results/installer_exit_codes.h"

namespace {

TEST(InstallerExitCodes, OneNumberPerFailureOfTheCommandLineRuns) {
  const struct {
    const wchar_t* command;
    bool commandRan;
    int result;
    int exitCode;
  } cases[] = {
      // Success, and the window's run whatever happened.
      {L"quiet_install", true, 0, 0},
      {L"", true, -3, 0},
      {L"Quiet_Install", true, -3, 0},
      {L"", false, kResultConfigFailed, 0},
      // Start-up and relaunch, before the command.
      {L"quiet_install", false, kResultLogFailed, 1},
      {L"pack", false, kResultConfigFailed, 2},
      {L"msi_install", false, kResultStringsFailed, 3},
      {L"unzip", false, InstallerExit::kSkinFailed.result, 4},
      {L"quiet_install", false, InstallerExit::kRelaunchedAsDesktopUser.result, 5},
      {L"quiet_install", false, InstallerExit::kRelaunchedAsAdmin.result, 6},
      // Each command's results in a range of their own.
      {L"quiet_install", true, -1, 11},
      {L"quiet_install", true, -3, 13},
      {L"quiet_install", true, -8, 18},
      {L"quiet_install", true, -9, 19},
      // Another install held the lock: Windows Installer's "try again later".
      {L"quiet_install", true, -10, 1618},
      {L"pack", true, -1, 21},
      {L"pack", true, -8, 28},
      {L"unpack", true, -1, 31},
      {L"unpack", true, -7, 37},
      {L"unzip", true, -5, 45},
      {L"msi_install", true, InstallerExit::kMsiGuidInvalid.result, 50},
      {L"msi_uninstall", true, InstallerExit::kMsiGuidInvalid.result, 50},
      // Results outside a command's list.
      {L"quiet_install", true, -11, 99},
      {L"pack", true, -1001, 99},
      {L"msi_install", true, -1, 99},
      {L"quiet_install", false, -7, 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InstallerExit::ExitCodeOf(c.command, c.commandRan, c.result), c.exitCode)
        << testing::PrintToString(std::wstring(c.command)) << " ran=" << c.commandRan
        << " result=" << c.result;
  }
}

}  // namespace
