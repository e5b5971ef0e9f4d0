/*
 * Checks how one command line text is split into named options and positional arguments, how
 * options are looked up afterwards, and that g_app follows the life of the application object. The
 * splitting rules sit in a table whose rows run as separate tests.
 */
#include <gtest/gtest.h>

#include "test_app.h"

namespace {

struct TokenCase {
  const wchar_t* line;
  CTavikApp::OptionMap options;
  std::vector<std::wstring> positionals;
};

class CommandLineTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CommandLineTest, TokenisesAndClassifies) {
  const TokenCase& c = GetParam();
  TestApp app;
  app.ParseCommandLine(c.line);
  // Whole containers are compared, so an unexpected extra option fails a row just as a missing one
  // does.
  EXPECT_EQ(app.GetOptions(), c.options);
  EXPECT_EQ(app.GetPositionals(), c.positionals);
}

// Tokens are split at spaces, not tabs, and the key ends at the first '='. Quotes around a value
// are removed when they enclose it entirely: "" becomes empty, while a"b" and a lone quote stay as
// written. A token that starts with a quote is positional and keeps its quotes.
const TokenCase kCases[] = {
    {L"", {}, {}},
    {L"   ", {}, {}},
    {L"--lang=jp", {{L"lang", L"jp"}}, {}},
    {L"-lang=jp", {{L"lang", L"jp"}}, {}},
    {L"/lang=jp", {{L"lang", L"jp"}}, {}},
    {L"/-lang=jp", {{L"lang", L"jp"}}, {}},
    {L"--as_admin_user", {{L"as_admin_user", L""}}, {}},
    {L"--target_dir=\"C:\\Program Files\\App\"", {{L"target_dir", L"C:\\Program Files\\App"}}, {}},
    {L"--key=a=b", {{L"key", L"a=b"}}, {}},
    {L"--key=", {{L"key", L""}}, {}},
    {L"--=x", {{L"", L"x"}}, {}},
    {L"-=x", {{L"", L"x"}}, {}},
    // A quote after a backslash does not close the quoted section.
    {L"--dest_dir=\"C:\\out\\\" --command=unzip", {{L"dest_dir", L"\"C:\\out\\\" --command=unzip"}}, {}},
    {L"--key=\"", {{L"key", L"\""}}, {}},
    {L"--key=\"\"", {{L"key", L""}}, {}},
    {L"--key=\"a", {{L"key", L"\"a"}}, {}},
    {L"--key=a\"b\"", {{L"key", L"a\"b\""}}, {}},
    {L"--a=1 --a=2", {{L"a", L"2"}}, {}},
    {L"--Lang=jp --lang=en", {{L"Lang", L"jp"}, {L"lang", L"en"}}, {}},
    {L"---x", {{L"-x", L""}}, {}},
    {L"--", {}, {}},
    {L"/-", {}, {}},
    {L"- / x", {}, {L"-", L"/", L"x"}},
    {L"\"--lang=jp\"", {}, {L"\"--lang=jp\""}},
    {L"--a=1\t--b=2", {{L"a", L"1\t--b=2"}}, {}},
    // An '=' inside quotes still splits key and value at the first '='.
    {L"--\"k=v\"", {{L"\"k", L"v\""}}, {}},
    {L"--name=\"a b\" file.txt", {{L"name", L"a b"}}, {L"file.txt"}},
    // A quote left open swallows the rest of the line, spaces included.
    {L"\"C:\\a b --lang=jp", {}, {L"\"C:\\a b --lang=jp"}},
    {L"  --x   --y=1  pos  ", {{L"x", L""}, {L"y", L"1"}}, {L"pos"}},
};

INSTANTIATE_TEST_SUITE_P(Table, CommandLineTest, ::testing::ValuesIn(kCases));

// GetOption answers an empty text both for an option without a value and for a missing one, so
// HasOption is needed to tell them apart.
TEST(CommandLine, OptionLookupTellsMissingFromEmpty) {
  TestApp app;
  app.ParseCommandLine(L"--as_admin_user --lang=jp");
  EXPECT_TRUE(app.HasOption(L"as_admin_user"));
  EXPECT_EQ(app.GetOption(L"as_admin_user"), L"");
  EXPECT_FALSE(app.HasOption(L"missing"));
  EXPECT_EQ(app.GetOption(L"missing"), L"");
  EXPECT_EQ(app.GetOption(L"lang"), L"jp");
  EXPECT_FALSE(app.HasOption(L"Lang"));
}

TEST(CommandLine, LaterParseKeepsEntriesAndReassignsKeys) {
  TestApp app;
  app.ParseCommandLine(L"--a=1 --b=2 one");
  app.ParseCommandLine(L"--a=3 two");
  EXPECT_EQ(app.GetOption(L"a"), L"3");
  EXPECT_EQ(app.GetOption(L"b"), L"2");
  // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
  // inside the braces.
  EXPECT_EQ(app.GetPositionals(), (std::vector<std::wstring>{L"one", L"two"}));
}

TEST(CommandLine, NullTextStoresNothing) {
  TestApp app;
  app.ParseCommandLine(nullptr);
  EXPECT_TRUE(app.GetOptions().empty());
}

TEST(Application, GlobalPointerFollowsObjectLifetime) {
  // Holds only if no other application object is alive, so tests must not leave one behind.
  EXPECT_EQ(g_app, nullptr);
  {
    TestApp app;
    EXPECT_EQ(g_app, &app);
  }
  EXPECT_EQ(g_app, nullptr);
}

}  // namespace
