// The command lines of the installer's relaunches, read back by the options
// parser the relaunched installer runs: the marker option always arrives, and
// the user's options arrive as the first process read them.
#include <gtest/gtest.h>

#include <string>

#include "app.h"
#include "relaunch_command.h"
#include "string_util.h"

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
