// Coverage feedback for the in-process fuzzing harness run under Wine, where
// no libFuzzer runtime exists for MinGW.
#pragma once

#include <cstddef>
#include <cstdint>

namespace WineFuzz {

constexpr size_t kCoverageMapSize = 1 << 16;

void ResetRunCoverage();
// Adds the last run's edges to those seen; returns how many were new.
size_t MergeRunCoverage();
size_t SeenCoverage();

}  // namespace WineFuzz
