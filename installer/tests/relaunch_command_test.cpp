// The command lines of the installer's relaunches, read back by the options
// parser the relaunched installer runs: the marker option always arrives, and
// the user's options arrive as the first process read them.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "base/string_util.h"
#include "procedure/relaunch_command.h"

namespace {

class ParsedApp : public CTavikApp {
 public:
  explicit ParsedApp(const std::wstring& commandLine) { ParseCommandLine(commandLine.c_str()); }
  int Run(const wchar_t*) override { return 0; }
};

// Arguments with spaces, quotes and a trailing backslash, as a user or an MSI
// package may pass them.
const wchar_t* const kArguments[] = {
    L"",
    L"--command=quiet_install",
    L"--command=quiet_install --target_dir=\"D:\\My Apps\\Qorvane\"",
    L"--as_desktop_user --target_dir=\"D:\\Apps\\\"",
    L"--as_admin_user --target_dir=\"D:\\Apps\\\" --command=quiet_install",
    L"--as_desktop_user --note=\"say \\\"hi\\\"\" --lang=jp",
    L"--as_admin_user --as_desktop_user \"unclosed --command=quiet_install",
};

// The relaunched process reads the same options as the first one, plus the marker.
void ExpectSameOptionsPlus(const std::wstring& relaunched, const std::wstring& original,
                           const std::wstring& marker) {
  const ParsedApp first(original);
  const ParsedApp second(relaunched);
  EXPECT_TRUE(second.HasOption(marker)) << Utils::WideToUtf8(relaunched);
  auto expected = first.GetOptions();
  expected.insert_or_assign(marker, std::wstring());
  EXPECT_EQ(second.GetOptions(), expected) << Utils::WideToUtf8(relaunched);
}

TEST(RelaunchCommand, DesktopUserMarkerComesBeforeTheArguments) {
  const std::wstring program = L"C:\\Program Files\\Setup\\TavikInstaller.exe";
  for (const wchar_t* arguments : kArguments) {
    const std::wstring command = InstallUtils::DesktopUserRelaunchCommand(program, arguments);
    const std::wstring prefix = L"\"" + program + L"\" --tried_desktop_user";
    ASSERT_EQ(command.substr(0, prefix.size()), prefix) << Utils::WideToUtf8(command);
    // The relaunched installer receives the text after its own quoted path.
    ExpectSameOptionsPlus(command.substr(program.size() + 3), arguments, L"tried_desktop_user");
  }
  EXPECT_EQ(InstallUtils::DesktopUserRelaunchCommand(program, L""),
            L"\"" + program + L"\" --tried_desktop_user");
}

TEST(RelaunchCommand, AdminMarkerComesBeforeTheArguments) {
  for (const wchar_t* arguments : kArguments) {
    const std::wstring parameters = InstallUtils::AdminRelaunchParameters(arguments);
    ASSERT_EQ(parameters.substr(0, 18), L"--tried_admin_user") << Utils::WideToUtf8(parameters);
    ExpectSameOptionsPlus(parameters, arguments, L"tried_admin_user");
  }
  EXPECT_EQ(InstallUtils::AdminRelaunchParameters(L""), L"--tried_admin_user");
}

// argv of a command line as the system splits it.
std::vector<std::wstring> SplitLikeWindows(const std::wstring& commandLine) {
  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&::LocalFree)> argv(
      ::CommandLineToArgvW(commandLine.c_str(), &count), &::LocalFree);
  std::vector<std::wstring> arguments;
  for (int i = 0; argv && i < count; ++i) arguments.push_back(argv.get()[i]);
  return arguments;
}

// The window's unattended install takes the second argument after the program
// as the system splits them: without the markers, a relaunched installer sees
// the list the first process had.
TEST(RelaunchCommand, PositionalArgumentsKeepTheirPlaceWithoutTheMarkers) {
  const std::wstring program = L"C:\\Program Files\\Setup\\TavikInstaller.exe";
  std::vector<std::wstring> lines(std::begin(kArguments), std::end(kArguments));
  lines.push_back(L"/S \"C:\\Users\\me\\AppData\\Local\\Qorvane 3.0\\4.9.5\" --as_desktop_user");
  for (const std::wstring& arguments : lines) {
    const std::vector<std::wstring> original = SplitLikeWindows(L"\"" + program + L"\" " + arguments);
    const std::wstring desktop = InstallUtils::DesktopUserRelaunchCommand(program, arguments);
    EXPECT_EQ(InstallUtils::WithoutRelaunchMarkers(SplitLikeWindows(desktop)), original)
        << Utils::WideToUtf8(desktop);
    const std::wstring elevated =
        L"\"" + program + L"\" " + InstallUtils::AdminRelaunchParameters(desktop.substr(program.size() + 3));
    EXPECT_EQ(InstallUtils::WithoutRelaunchMarkers(SplitLikeWindows(elevated)), original)
        << Utils::WideToUtf8(elevated);
  }
}

// The chain of an elevated start with both options: desktop user first, then
// elevated; the third process carries both markers, so neither relaunch runs again.
TEST(RelaunchCommand, BothRelaunchesKeepBothMarkers) {
  const std::wstring original = L"--as_admin_user --as_desktop_user --target_dir=\"D:\\Apps\\\"";
  const std::wstring second =
      InstallUtils::DesktopUserRelaunchCommand(L"C:\\setup.exe", original).substr(15);
  const std::wstring third = InstallUtils::AdminRelaunchParameters(second);
  const ParsedApp app(third);
  EXPECT_TRUE(app.HasOption(L"tried_desktop_user"));
  EXPECT_TRUE(app.HasOption(L"tried_admin_user"));
  EXPECT_TRUE(app.HasOption(L"as_admin_user"));
  EXPECT_TRUE(app.HasOption(L"as_desktop_user"));
}

}  // namespace
