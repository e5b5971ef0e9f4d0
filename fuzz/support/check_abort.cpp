// In the fuzzer a failed property is a finding: libFuzzer saves the input
// when the program aborts.
#include <cstdio>
#include <cstdlib>

#include "support/fuzz_target.h"

void TavikFuzzCheckFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "property failed: %s (%s:%d)\n", condition, file, line);
  std::abort();
}
