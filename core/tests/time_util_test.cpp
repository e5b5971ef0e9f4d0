// Millisecond time stamps and their local-time text.
#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <regex>

#include "base/string_util.h"
#include "base/time_util.h"

namespace {

// Checks the millisecond clock against the C library's seconds, and the text form of a time stamp
// against one built here from the local calendar fields. The layout is "YYYY-MM-DD hh:mm:ss.mmm",
// which the shorter forms cut off at fixed places.
TEST(Time, CurrentMillisecondsFollowTheSystemClock) {
  const uint64_t before = static_cast<uint64_t>(std::time(nullptr)) * 1000;
  const uint64_t now = Utils::GetCurrentTimeMs();
  // std::time drops the fraction of the second, so the upper bound allows the 999 ms that may have
  // passed within it.
  const uint64_t after = static_cast<uint64_t>(std::time(nullptr)) * 1000 + 999;
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
}

TEST(Time, FormatCutsToDateOrSeconds) {
  // A fixed instant, rendered in this machine's local time zone.
  const uint64_t ms = 1700000000123ULL;
  const __time64_t seconds = 1700000000;
  struct tm local = {};
  ASSERT_EQ(::_localtime64_s(&local, &seconds), 0);
  wchar_t expected[64] = {};
  std::swprintf(expected, 64, L"%04d-%02d-%02d %02d:%02d:%02d.123", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  const std::wstring full = expected;

  EXPECT_EQ(Utils::FormatTime(ms, true, true), full);
  // 19 characters reach to the seconds, 10 cover the date alone. Without the time part the
  // milliseconds flag has no effect.
  EXPECT_EQ(Utils::FormatTime(ms, true, false), full.substr(0, 19));
  EXPECT_EQ(Utils::FormatTime(ms, false, true), full.substr(0, 10));
  EXPECT_EQ(Utils::FormatTime(ms, false, false), full.substr(0, 10));
  // Milliseconds are padded to three digits: 7 becomes ".007".
  EXPECT_EQ(Utils::FormatTime(1700000000007ULL, true, true).substr(19), L".007");
}

TEST(Time, CurrentTimeStringHasTheFixedLayout) {
  const std::string text = Utils::WideToUtf8(Utils::GetCurrentTimeString(true, true));
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})"))) << text;
  EXPECT_EQ(Utils::GetCurrentTimeString(false, false).size(), 10u);
  EXPECT_EQ(Utils::GetCurrentTimeString(true, false).size(), 19u);
}

}  // namespace
