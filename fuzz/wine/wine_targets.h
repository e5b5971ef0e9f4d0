// The parsers that only run on Windows, as fuzz targets of the in-process
// harness: each takes the input bytes and checks properties with WINE_CHECK.
#pragma once

#include <cstddef>
#include <cstdint>

namespace WineFuzz {

struct Target {
  const char* name;
  void (*run)(const uint8_t* data, size_t size);
};

extern const Target kTargets[];
extern const size_t kTargetCount;

// Reports a failed property and ends the process as a crash would.
[[noreturn]] void PropertyFailed(const char* condition, const char* file, int line);

}  // namespace WineFuzz

#define WINE_CHECK(condition) \
  ((condition) ? (void)0 : ::WineFuzz::PropertyFailed(#condition, __FILE__, __LINE__))
