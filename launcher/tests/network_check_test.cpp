// The launcher's network check on this system and the message it shows when
// the check fails.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "network_check.h"

namespace {

TEST(NetworkCheck, WorkingSocketsReportSuccess) {
  char text[1024];
  std::memset(text, 'x', sizeof(text));
  EXPECT_EQ(CheckNetworkModule(text, sizeof(text)), 0);
  EXPECT_STREQ(text, "success");
}

// The check reads the boot mode where the kernel publishes it; the window
// library's answer is the reference.
TEST(NetworkCheck, SafeModeAnswerMatchesTheWindowLibrarys) {
  EXPECT_EQ(StartedInSafeMode(), ::GetSystemMetrics(SM_CLEANBOOT) != 0);
}

struct MessageCase {
  LANGID language;
  const wchar_t* expected;
};

class NetworkFailureText : public ::testing::TestWithParam<MessageCase> {};

TEST_P(NetworkFailureText, ChineseForEveryChineseUiLanguageEnglishOtherwise) {
  EXPECT_EQ(NetworkFailureMessage("socket6(errno=10055)", GetParam().language),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, NetworkFailureText,
    ::testing::Values(
        MessageCase{0x0804, L"\u7f51\u7edc\u6a21\u5757\u521d\u59cb\u5316\u5f02\u5e38\uff0c"
                            L"socket6(errno=10055)"},
        MessageCase{0x0404, L"\u7f51\u7edc\u6a21\u5757\u521d\u59cb\u5316\u5f02\u5e38\uff0c"
                            L"socket6(errno=10055)"},
        MessageCase{0x0409, L"Network module initialization exception, socket6(errno=10055)"},
        MessageCase{0x0411, L"Network module initialization exception, socket6(errno=10055)"}));

}  // namespace
