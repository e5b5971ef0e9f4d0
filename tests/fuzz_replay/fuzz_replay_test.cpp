// Every committed seed and past finding of each fuzz target, and the seeds made
// by real tools, run through the target's properties in the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fuzz_target.h"

struct FuzzTarget {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

// The targets' functions and kFuzzTargets.
#include "fuzz_target_table.inc"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs target on every file of folder (none when it does not exist); returns
// how many there were.
size_t ReplayFolder(const FuzzTarget& target, const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return 0;
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().u8string());
    const std::vector<uint8_t> input = ReadAll(entry.path());
    target.run(input.data(), input.size());
    ++count;
  }
  return count;
}

class FuzzReplay : public ::testing::TestWithParam<FuzzTarget> {};

TEST_P(FuzzReplay, EverySeedAndPastFindingHoldsTheProperties) {
  const FuzzTarget& target = GetParam();
  const std::filesystem::path fuzz(TAVIK_FUZZ_DIR);
  size_t inputs = ReplayFolder(target, fuzz / "corpus" / target.name);
  inputs += ReplayFolder(target, fuzz / "regressions" / target.name);
  inputs += ReplayFolder(target, std::filesystem::path(TAVIK_FUZZ_SEED_DIR) / target.name);
  EXPECT_GT(inputs, 0u) << "no seed for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<FuzzTarget>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
