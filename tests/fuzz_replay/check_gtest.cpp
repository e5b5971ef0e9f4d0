// In the replay tests a failed property fails the current test case and the
// replay goes on with the next input.
#include <gtest/gtest.h>

#include "support/fuzz_target.h"

void TavikFuzzCheckFailed(const char* condition, const char* file, int line) {
  ADD_FAILURE_AT(file, line) << "property failed: " << condition;
}
