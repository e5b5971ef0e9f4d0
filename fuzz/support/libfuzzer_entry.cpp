// libFuzzer's entry point for the target named by TAVIK_FUZZ_ENTRY.
#include "support/fuzz_target.h"

int TAVIK_FUZZ_ENTRY(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return TAVIK_FUZZ_ENTRY(data, size);
}
