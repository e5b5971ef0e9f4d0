// The uninstaller's documented exit codes, derived from the run's result.
#include <gtest/gtest.h>

#include "uninstaller_exit_codes.h"

namespace {

TEST(UninstallerExitCodes, TheQuietRunReportsItsResult) {
  const struct {
    bool quiet;
    int result;
    int exitCode;
  } cases[] = {
      // The run with message boxes ends with 0 whatever happened.
      {false, 0, 0},
      {false, kResultConfigFailed, 0},
      {false, 10, 0},
      // Start-up, before anything is removed.
      {true, kResultLogFailed, 1},
      {true, kResultConfigFailed, 2},
      {true, kResultStringsFailed, 3},
      // The removal's own codes, and a copy's code the installed program waited
      // for, pass as they are.
      {true, 0, 0},
      {true, 10, 10},
      {true, 11, 11},
      {true, 1618, 1618},
      // A result the list does not know.
      {true, -4, 99},
      {true, -1001, 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UninstallerExit::ExitCodeOf(c.quiet, c.result), c.exitCode)
        << "quiet=" << c.quiet << " result=" << c.result;
  }
}

}  // namespace
