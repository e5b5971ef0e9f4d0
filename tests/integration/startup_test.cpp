// The three programs started as a user would start them: each runs its
// start-up, writes its log in its own place and exits with code 0.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "base/unique_resource.h"
#include "installer_windows.h"
#include "message_box_answerer.h"
#include "program_runner.h"

namespace {

// The built programs are run under a TestUserProfile and judged from outside: by exit code, by the
// log lines they leave and, in one test, by a registry value. Every test sets up its profile and
// the helper that deals with the program's window before calling Run. The logs are read only after
// the program has exited, and CountLines then checks how often a message was written.
constexpr wchar_t kDataDir[] = L"TavikShell-ka-qorvane";
constexpr char kLogStart[] = "------------ Log start -------------";

// Counts the lines that contain text, not its occurrences. The match is a substring, so whatever
// else the logger puts on the line does not matter.
int CountLines(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

struct ProgramCase {
  const wchar_t* exe;
  const wchar_t* logFile;
  bool logUnderTemp;  // the uninstaller logs under TEMP, the others under APPDATA
};

class ProgramStartUp : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramStartUp, LogsUnderTheDataFolderAndAppendsOnTheNextRun) {
  const ProgramCase& c = GetParam();
  TestUserProfile profile(L"startup");
  const std::wstring base = c.logUnderTemp ? profile.temp() : profile.roaming();
  const std::wstring log =
      base + L"\\" + kDataDir + L"\\sdk_storage\\log\\" + c.logFile;

  // The launcher finds no application beside the built programs and says so;
  // the installer's window is left through its exit confirmation.
  const ProgramBoxAnswerer answerer(BuiltProgramPath(c.exe));
  // Both helpers are built from the path of the program under test and declared outside the loop,
  // so they stay alive through both runs. A program left waiting on its box or window would not
  // reach an exit code.
  const InstallerWindowCloser closer(BuiltProgramPath(c.exe));
  for (int run = 1; run <= 2; ++run) {
    // The first run passes a supported code and the second an unsupported one, so each language
    // message expected once below comes from a single run. If the second run overwrote the log,
    // the 'cn' line would be gone and only one start mark left.
    const ProgramRun result =
        profile.Run(BuiltProgramPath(c.exe), run == 1 ? L"--lang=cn" : L"--lang=fr --x");
    ASSERT_TRUE(result.started);
    EXPECT_EQ(result.exitCode, 0u);
  }
  const std::vector<std::string> lines = ReadLogLines(log);
  ASSERT_FALSE(lines.empty()) << "no log written";
  EXPECT_EQ(CountLines(lines, kLogStart), 2);
  EXPECT_NE(lines.front().find(kLogStart), std::string::npos);
  // The messages are matched letter for letter, spelling included, so a change to the program's
  // text has to be repeated here.
  EXPECT_EQ(CountLines(lines, "CApplication::_InitLanguage, use cmdline lauguage 'cn'"), 1);
  // An unsupported code falls back to the product language "auto", then the system.
  EXPECT_EQ(CountLines(lines, "CApplication::_InitLanguage, cmdline lauguage is 'fr'"), 1);
  EXPECT_EQ(CountLines(lines, "CApplication::_InitLanguage, use product lauguage 'auto'"), 1);
  EXPECT_EQ(CountLines(lines, "CApplication::_InitLanguage, GetUserDefaultUILanguage return "), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramStartUp,
    ::testing::Values(ProgramCase{L"TavikInstaller.exe", L"Qorvane3.0-installer.log", false},
                      ProgramCase{L"TavikUninstaller.exe", L"Qorvane3.0-uninstaller.log", true},
                      ProgramCase{L"TavikLauncher.exe", L"Qorvane3.0-launcher.log", false}));

TEST(InstallerLogDir, OptionReplacesTheWholeDirectory) {
  TestUserProfile profile(L"logdir");
  const InstallerWindowCloser closer(BuiltProgramPath(L"TavikInstaller.exe"));
  // The space in the folder name is why the option's value is quoted below; it also tests that the
  // quoted path arrives whole.
  const std::wstring dir = profile.work() + L"\\my logs";
  ASSERT_EQ(profile.Run(BuiltProgramPath(L"TavikInstaller.exe"),
                        L"--log_dir=\"" + dir + L"\" --command=none")
                .exitCode,
            0u);
  const auto lines = ReadLogLines(dir + L"\\Qorvane3.0-installer.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(CountLines(lines, kLogStart), 1);
  // A log written to both places would pass the checks above, so the default folder must be absent
  // too.
  EXPECT_FALSE(std::filesystem::exists(profile.roaming() + L"\\" + kDataDir + L"\\sdk_storage"));
}

TEST(InstallerLogDir, EmptyValueLogsInTheCurrentDirectory) {
  TestUserProfile profile(L"logdir-empty");
  const InstallerWindowCloser closer(BuiltProgramPath(L"TavikInstaller.exe"));
  ASSERT_EQ(profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--log_dir=").exitCode, 0u);
  const auto lines = ReadLogLines(profile.work() + L"\\Qorvane3.0-installer.log");
  // An empty value is not the same as a missing option: the log lands directly in the work folder,
  // without the data folder levels below it.
  EXPECT_EQ(CountLines(lines, kLogStart), 1);
}

TEST(InstallerLog, MasksTheUserNameInLoggedPaths) {
  TestUserProfile profile(L"mask");
  // The log folder's own path contains the name as well, so the final count of zero covers this
  // path wherever it is logged, not just the identifier.
  const std::wstring dir = profile.work() + L"\\Users\\alice\\logs";
  // A refused component identifier is logged as given.
  ASSERT_EQ(profile.Run(BuiltProgramPath(L"TavikInstaller.exe"),
                        L"--log_dir=\"" + dir +
                            L"\" --command=msi_install --msi_upgrade_guid=C:\\Users\\alice\\x")
                .exitCode,
            50u);
  const auto lines = ReadLogLines(dir + L"\\Qorvane3.0-installer.log");
  EXPECT_EQ(CountLines(lines, "guid=C:\\Users\\*\\x"), 1);
  EXPECT_EQ(CountLines(lines, "alice"), 0);
}

// The Compatibility Assistant mark is written only into an existing key.
TEST(CompatAssistant, MarksTheProgramOnlyWhenTheKeyExists) {
  constexpr wchar_t kKey[] =
      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Compatibility "
      L"Assistant\\Persisted";
  const std::wstring launcher = BuiltProgramPath(L"TavikLauncher.exe");
  // It finds no application beside the built programs and says so.
  const ProgramBoxAnswerer answerer(launcher);
  TestUserProfile profile(L"compat");

  ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
  ASSERT_EQ(profile.Run(launcher, L"").exitCode, 0u);
  Utils::UniqueRegKey key;
  EXPECT_NE(::RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, key.put()), ERROR_SUCCESS)
      << "the key must not be created";

  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(profile.Run(launcher, L"").exitCode, 0u);
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  // The value is named after the launcher's full path, so the lookup must use the same string the
  // program was started with.
  EXPECT_EQ(::RegQueryValueExW(key.get(), launcher.c_str(), nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(value, 1u);
  // The handle is closed first because Windows keeps a deleted key until its last open handle is
  // gone.
  key.reset();
  ::RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
}

}  // namespace
