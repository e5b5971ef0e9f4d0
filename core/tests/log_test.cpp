/*
 * Checks how log text is made, from single functions up to a real file. Formatting, line layout
 * and user-name masking are compared with fixed strings first. The last test then starts the
 * application far enough to open its log, writes from several threads, and reads the file back to
 * check each line's shape, length and content.
 */
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <vector>

#include "base/format.h"
#include "base/log.h"
#include "base/string_util.h"
#include "scoped_temp_dir.h"
#include "test_app.h"

namespace {

TEST(Format, CutsAtTheTwoLimits) {
  const std::wstring longText(3000, L'x');
  // The same 3,000 characters are cut to 2,048 by FormatString but fit within FormatLongString's
  // limit of 10,240.
  EXPECT_EQ(Utils::FormatString(L"%s", longText.c_str()), longText.substr(0, 2048));
  EXPECT_EQ(Utils::FormatLongString(L"%s", longText.c_str()), longText);
  const std::wstring veryLong(12000, L'y');
  EXPECT_EQ(Utils::FormatLongString(L"%s", veryLong.c_str()), veryLong.substr(0, 10240));
  // A text of exactly the limit keeps its last character, so the terminator must not take up one
  // of the 2,048 places.
  EXPECT_EQ(Utils::FormatString(L"%s", std::wstring(2048, L'z').c_str()).size(), 2048u);
}

// In Microsoft's wide formatting %s takes a wide string and %hs a narrow one, while standard C
// reads %s as narrow. Callers pass wide strings to %s, so a formatter that follows the standard
// would break them.
TEST(Format, AcceptsTheWideRuntimeConventions) {
  EXPECT_EQ(Utils::FormatString(L"%s-%s.log", L"Qorvane3.0", L"installer"),
            L"Qorvane3.0-installer.log");
  EXPECT_EQ(Utils::FormatString(L"error=%d", -5), L"error=-5");
  EXPECT_EQ(Utils::FormatString(L"%d%% installed", 42), L"42% installed");
  EXPECT_EQ(Utils::FormatString(L"unst%lld", 1700000000123LL), L"unst1700000000123");
  EXPECT_EQ(Utils::FormatLongString(L"--start_time=%llu", 18446744073709551615ULL),
            L"--start_time=18446744073709551615");
  EXPECT_EQ(Utils::FormatString(L"%04x", 0x411u), L"0411");
  EXPECT_EQ(Utils::FormatString(L"%hs", "narrow"), L"narrow");
  EXPECT_EQ(Utils::FormatString(L"\"%s\" %s", L"C:\\a b\\x.exe", L"--q"), L"\"C:\\a b\\x.exe\" --q");
  EXPECT_EQ(Utils::FormatString(nullptr), L"");
}

TEST(LogLine, ThreadIdIsPaddedToEightDigits) {
  EXPECT_EQ(Log::FormatThreadId(7), L"00000007");
  EXPECT_EQ(Log::FormatThreadId(4660), L"00004660");
  EXPECT_EQ(Log::FormatThreadId(12345678), L"12345678");
  // Eight digits is a minimum width; a longer id is kept whole, not cut.
  EXPECT_EQ(Log::FormatThreadId(123456789), L"123456789");
}

TEST(LogLine, Layout) {
  SYSTEMTIME t = {};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 2;
  t.wHour = 9;
  t.wMinute = 5;
  t.wSecond = 3;
  t.wMilliseconds = 7;
  // Apart from the year, each field that is printed has a single digit, so missing zero padding
  // would show: month 3 becomes "03" and 7 milliseconds become "007".
  EXPECT_EQ(Log::FormatLine(Log::FormatTimestamp(t), L"INFO", Log::FormatThreadId(4660),
                            L"CApplication::_RunInstallUI"),
            L"2024-03-02 09:05:03.007 [INFO][00004660] CApplication::_RunInstallUI");
  EXPECT_EQ(Log::FormatLine(L"T", L"ERRO", L"123456789", L"m"), L"T [ERRO][123456789] m");
  // The whole line is cut at 2,048 characters as well.
  EXPECT_EQ(Log::FormatLine(L"T", L"WARN", L"1", std::wstring(5000, L'a')).size(), 2048u);
}

// A name is masked only when a backslash follows it, so "C:\Users\alice" at the end of a text
// stays as it is. The match is case-sensitive, extra backslashes before the name are kept, and
// each occurrence in the text is replaced.
TEST(LogLine, MasksUserNames) {
  const struct {
    const wchar_t* in;
    const wchar_t* out;
  } cases[] = {
      {L"C:\\Users\\alice\\Desktop\\a.txt", L"C:\\Users\\*\\Desktop\\a.txt"},
      {L"C:\\Users\\alice", L"C:\\Users\\alice"},
      {L"C:\\users\\alice\\x", L"C:\\users\\alice\\x"},
      {L"C:\\Users\\\\alice\\x", L"C:\\Users\\\\*\\x"},
      {L"C:\\Users\\", L"C:\\Users\\"},
      {L"a C:\\Users\\bob\\x and D:\\Users\\eve\\y", L"a C:\\Users\\*\\x and D:\\Users\\*\\y"},
      {L"\\Users\\a\\Users\\b\\c", L"\\Users\\*\\Users\\*\\c"},
      {L"no path here", L"no path here"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Log::MaskUserNames(c.in), c.out) << c.in;
}

// The only test that opens this process's log: start-up with unreadable
// strings returns -3 after the log is open, and the file shows why.
TEST(LogFile, StartUpWritesUtf8LinesAndAppends) {
  ScopedTempDir dir(L"log");
  const std::wstring logDir = dir / L"data";
  TestApp app;
  app.ParseCommandLine(L"--lang=jp");
  EXPECT_EQ(app._InitCommon(
                L"tester", [&] { return logDir; }, true, kConfigResourceId, 999),
            kResultStringsFailed);
  // The log lies two folders below the one the callback returns, and the first argument, "tester",
  // ends the file name.
  const std::wstring file = logDir + L"\\sdk_storage\\log\\Qorvane3.0-tester.log";

  // One line carries both a user name and Japanese characters, so masking and the UTF-8 encoding
  // are checked together below.
  LogDebug(L"path %s", L"C:\\Users\\alice\\AppData\\\u65e5\u672c.txt");
  // Longer than a log line may be, so the length check further down has a line that had to be cut.
  LogWarn(L"%s", std::wstring(3000, L'w').c_str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) LogInfo(L"thread %d line %d %s", t, i, std::wstring(200, L'q').c_str());
    });
  }
  // The threads must be finished before the file is read, or some of their 200 lines could be
  // missing.
  for (auto& thread : threads) thread.join();

  const std::string text = ReadWholeFile(file);
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    // This has to stop the test: going on with npos would wrap start round to 1, and the loop
    // would never end.
    ASSERT_NE(end, std::string::npos) << "every line ends with CR LF";
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // The thread id may have more than eight digits. The final ".*" does not match a CR or LF, so a
  // stray line break inside a line fails the match.
  const std::regex layout(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(DEBG|INFO|WARN|ERRO)\]\[\d{8,}\] .*)");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, layout)) << line;

  ASSERT_GE(lines.size(), 6u + 200u);
  EXPECT_NE(lines[0].find("[INFO]"), std::string::npos);
  // Searching from index 30 starts at the bracket that opens the thread id, so the "] " found is
  // the one just before the message.
  EXPECT_EQ(lines[0].substr(lines[0].find("] ", 30) + 2), "------------ Log start -------------");
  EXPECT_NE(text.find("CApplication::_InitLanguage, use cmdline lauguage 'jp'"), std::string::npos);
  EXPECT_NE(text.find("[ERRO]"), std::string::npos);
  EXPECT_NE(text.find("CInstallWindow::_InitConfigInfo, read locale json failed, error="),
            std::string::npos);
  EXPECT_NE(text.find(Utils::WideToUtf8(L"path C:\\Users\\*\\AppData\\\u65e5\u672c.txt")),
            std::string::npos);
  for (const std::string& line : lines) {
    // The limit counts wide characters, so the line is converted back first; its UTF-8 form can
    // have more bytes than that.
    EXPECT_LE(Utils::Utf8ToWide(line).size(), 2048u);
  }
  // Lines from four threads never interleave: each one is whole.
  int threadLines = 0;
  for (const std::string& line : lines) {
    if (line.find("] thread ") != std::string::npos) {
      ++threadLines;
      // Nothing before the run of 200 q's contains a q, so counting from the first one to the
      // line's end shows both a cut line and one with foreign text mixed in.
      EXPECT_EQ(line.size() - line.find("qqq"), 200u) << line;
    }
  }
  EXPECT_EQ(threadLines, 200);
}

}  // namespace
