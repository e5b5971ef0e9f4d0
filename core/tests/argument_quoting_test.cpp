// Arguments passed on to another program: CommandLineToArgvW reads each back
// as it was, and the options parser of the programs still sees every option
// that follows it.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "base/parsing_bridge.h"
#include "base/string_util.h"
#include "test_app.h"

namespace {

struct LocalFreer {
  void operator()(wchar_t** argv) const { ::LocalFree(argv); }
};

// The arguments CommandLineToArgvW reads from "prog.exe " + line, without the program.
std::vector<std::wstring> SplitLikeWindows(const std::wstring& line) {
  const std::wstring full = L"prog.exe " + line;
  int count = 0;
  std::unique_ptr<wchar_t*, LocalFreer> argv(::CommandLineToArgvW(full.c_str(), &count));
  std::vector<std::wstring> arguments;
  if (!argv) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(argv.get()[i]);
  return arguments;
}

const struct {
  const wchar_t* argument;
  const wchar_t* written;
} kCases[] = {
    {L"--quiet", L"--quiet"},
    {L"plain", L"plain"},
    {L"C:\\Program Files\\Qorvane 3.0\\uninstall.exe",
     L"\"C:\\Program Files\\Qorvane 3.0\\uninstall.exe\""},
    {L"--target_dir=D:\\My Apps\\", L"--target_dir=\"D:\\My Apps\"\\"},
    {L"--target_dir=D:\\Apps\\", L"--target_dir=D:\\Apps\\"},
    {L"--note=a\"b c\\", L"--note=\"a\\\"b c\"\\"},
    {L"--note=say \"hi\"", L"--note=\"say \\\"hi\\\"\""},
    {L"a\"b", L"a\\\"b"},
    {L"a\\\"b", L"a\\\\\\\"b"},
    {L"tab\there", L"\"tab\there\""},
    {L"", L"\"\""},
    {L" \\", L"\" \"\\"},
    {L"\\\\server\\share dir\\\\", L"\"\\\\server\\share dir\"\\\\"},
    {L"end with quote \"", L"\"end with quote \\\"\""},
    {L"\"--lang=jp\" x", L"\"\\\"--lang=jp\\\" x\""},
    {L"--we\"ird=a b", L"\"--we\\\"ird=a b\""},
};

TEST(QuoteArgument, WritesEachArgumentSoThatWindowsReadsItBack) {
  for (const auto& c : kCases) {
    const std::wstring written = Utils::QuoteArgument(c.argument);
    EXPECT_EQ(written, c.written) << Utils::WideToUtf8(c.argument);
    const std::vector<std::wstring> read = SplitLikeWindows(written + L" --next");
    ASSERT_EQ(read.size(), 2u) << Utils::WideToUtf8(written);
    EXPECT_EQ(read[0], c.argument) << Utils::WideToUtf8(written);
    EXPECT_EQ(read[1], L"--next");
  }
}

TEST(QuoteArgument, AllArgumentsTogetherRoundTrip) {
  std::vector<std::wstring> arguments;
  std::wstring line;
  for (const auto& c : kCases) {
    arguments.push_back(c.argument);
    line += Utils::QuoteArgument(c.argument) + L" ";
  }
  EXPECT_EQ(SplitLikeWindows(line), arguments);
}

// The programs' own parser reads other rules, but no quoted argument leaves a
// quote open for it: an option after any of them is still an option.
TEST(QuoteArgument, OptionsAfterAQuotedArgumentReachTheOptionsParser) {
  for (const auto& c : kCases) {
    TestApp app;
    const std::wstring line = Utils::QuoteArgument(c.argument) +
                              L" --quiet --source_path=\"C:\\x y\\uninstall.exe\"";
    app.ParseCommandLine(line.c_str());
    EXPECT_TRUE(app.HasOption(L"quiet")) << Utils::WideToUtf8(line);
    EXPECT_EQ(app.GetOption(L"source_path"), L"C:\\x y\\uninstall.exe") << Utils::WideToUtf8(line);
  }
}

// An option whose value needs no quotes reaches the options parser as given.
TEST(QuoteArgument, SimpleOptionValuesReachTheOptionsParserUnchanged) {
  for (const wchar_t* argument : {L"--lang=jp", L"--source_path=C:\\x y\\uninstall.exe",
                                  L"--target_dir=D:\\Apps\\", L"--log_dir=C:\\my logs"}) {
    TestApp app;
    app.ParseCommandLine(Utils::QuoteArgument(argument).c_str());
    const std::wstring text(argument + 2);
    const size_t equals = text.find(L'=');
    EXPECT_EQ(app.GetOption(text.substr(0, equals)), text.substr(equals + 1))
        << Utils::WideToUtf8(argument);
  }
}

}  // namespace
