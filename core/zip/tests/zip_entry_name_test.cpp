#include <gtest/gtest.h>

#include "zip/zip_entry_name.h"

namespace {

TEST(MakeSafeArchivePath, KeepsPathsInsideTheDestination) {
  const struct {
    const wchar_t* stored;
    const wchar_t* safe;
  } cases[] = {
      {L"dir/file.txt", L"dir/file.txt"},
      {L"..\\evil.txt", L"evil.txt"},
      {L"a/../../evil.txt", L"evil.txt"},
      {L"/abs/x.txt", L"abs/x.txt"},
      {L"C:x.txt", L"x.txt"},
      {L"C:\\Windows\\x.dll", L"Windows\\x.dll"},
      {L"\\\\server\\share\\x", L"server\\share\\x"},
      {L"..", L""},
      {L"../", L""},
      {L"../../..//C:/../x", L"x"},
      {L"a/b/..\\..\\..\\c", L"c"},
      {L"/../\\..\\x", L"x"},
      {L"..name/file", L"..name/file"},
      {L"a/..b/c", L"a/..b/c"},
      // A last ".." climbs too: "./.." would name the destination's parent.
      {L"dir/..", L""},
      {L"./..", L""},
      {L"a\\b\\..", L""},
      {L"dir/..x", L"dir/..x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::MakeSafeArchivePath(c.stored), c.safe) << c.stored;
  }
}

}  // namespace
