// /?, -h and --help: each program shows its usage text in a message box,
// writes the same text to the output it was given, does nothing else and
// ends with 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/string_util.h"
#include "command_output.h"
#include "message_box_answerer.h"
#include "program_runner.h"

namespace {

struct UsageCase {
  const wchar_t* exe;
  const wchar_t* flag;
  const char* ownCommandLine;  // a line only this program's text has
};

class UsageOnRequest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageOnRequest, ShowsTheTextInABoxAndOnItsOutputAndEndsWithZero) {
  const UsageCase& c = GetParam();
  const std::wstring program = BuiltProgramPath(c.exe);
  const ProgramBoxAnswerer answerer(program);
  const CommandOutput run = RunCommandCapture(L"\"" + program + L"\" " + c.flag);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 0u);

  const std::string& text = run.text;
  EXPECT_EQ(text.rfind("Command lines:\r\n", 0), 0u) << text;
  EXPECT_NE(text.find(c.ownCommandLine), std::string::npos) << text;
  EXPECT_NE(text.find("/?, -h, --help"), std::string::npos);
  EXPECT_NE(text.find("\r\nExit codes:\r\n"), std::string::npos);
  const size_t retryRow = text.find("    1618  ");
  ASSERT_NE(retryRow, std::string::npos);
  EXPECT_NE(text.find("try again later", retryRow), std::string::npos);
  EXPECT_NE(text.find("    99  "), std::string::npos);

  const std::vector<AnsweredBox> boxes = answerer.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, c.exe);
  // The box shows the same lines (the answerer reads at most 2,047 characters).
  const std::string boxText = Utils::WideToUtf8(boxes[0].text);
  std::string crlf;
  for (char ch : text.substr(0, 1000)) {
    if (ch != '\r') crlf += ch;
  }
  EXPECT_EQ(boxText.rfind(crlf.substr(0, 200), 0), 0u) << boxText;
}

INSTANTIATE_TEST_SUITE_P(
    EachProgramAndFlag, UsageOnRequest,
    ::testing::Values(
        UsageCase{L"TavikInstaller.exe", L"/?", "  --command=quiet_install [--target_dir=<folder>]"},
        UsageCase{L"TavikInstaller.exe", L"-h", "  --command=quiet_install [--target_dir=<folder>]"},
        UsageCase{L"TavikInstaller.exe", L"--help", "  --command=quiet_install [--target_dir=<folder>]"},
        UsageCase{L"TavikUninstaller.exe", L"/?", "  --quiet\r\n"},
        UsageCase{L"TavikUninstaller.exe", L"-h", "  --quiet\r\n"},
        // Given with a command, the request wins: nothing is installed or removed.
        UsageCase{L"TavikUninstaller.exe", L"--quiet --help", "  --quiet\r\n"},
        UsageCase{L"TavikInstaller.exe", L"--command=quiet_install --help",
                  "  --command=quiet_install [--target_dir=<folder>]"}));

}  // namespace
