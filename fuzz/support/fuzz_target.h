// What a fuzz target is made of. A target is one function of the input bytes
// that runs a parser and checks properties of its results with FUZZ_CHECK. It
// is built twice: natively into a libFuzzer program (fuzz/CMakeLists.txt),
// where a failed check aborts, and into the Windows replay tests
// (tests/fuzz_replay), where it fails the test case.
#pragma once

#include <cstddef>
#include <cstdint>

// Defines int TavikFuzz_<name>(const uint8_t* data, size_t size).
#define TAVIK_FUZZ_TARGET(name) \
  int TavikFuzz_##name(const uint8_t* data, size_t size)

// Reports a failed property with where it was checked.
void TavikFuzzCheckFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) TavikFuzzCheckFailed(#condition, __FILE__, __LINE__); \
  } while (false)
