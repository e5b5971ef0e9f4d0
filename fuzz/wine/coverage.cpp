// Edge coverage of the instrumented parser sources (-fsanitize-coverage=
// trace-pc): each call marks the pair (previous location, this location) in a
// small map that the harness compares after every input.
#include "coverage.h"

#include <cstring>

namespace WineFuzz {
namespace {

unsigned char g_run[kCoverageMapSize];
unsigned char g_seen[kCoverageMapSize];
uintptr_t g_previous = 0;

}  // namespace

void ResetRunCoverage() {
  std::memset(g_run, 0, sizeof(g_run));
  g_previous = 0;
}

size_t MergeRunCoverage() {
  size_t added = 0;
  for (size_t i = 0; i < kCoverageMapSize; ++i) {
    if (g_run[i] && !g_seen[i]) {
      g_seen[i] = 1;
      ++added;
    }
  }
  return added;
}

size_t SeenCoverage() {
  size_t count = 0;
  for (const unsigned char bit : g_seen) count += bit;
  return count;
}

}  // namespace WineFuzz

extern "C" void __sanitizer_cov_trace_pc() {
  using namespace WineFuzz;
  uintptr_t location = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  location = (location >> 4) ^ (location << 8);
  g_run[(location ^ g_previous) % kCoverageMapSize] = 1;
  g_previous = location >> 1;
}
