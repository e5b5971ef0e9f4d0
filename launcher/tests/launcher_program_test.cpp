// The launcher run as a user's shortcut runs it, against install roots in the
// current and in older layouts, with a stand-in application that records how
// it was started.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "app/os_version.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "files/directory_util.h"
#include "files/file_util.h"
#include "launcher_fixture.h"
#include "message_pump.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"
#include "scoped_env.h"
#include "shell/shortcut_file.h"
#include "unix_link.h"

namespace {

// A path as the log shows it (user names masked), in UTF-8.
std::string Logged(const std::wstring& text) {
  return Utils::WideToUtf8(Log::MaskUserNames(text));
}

// The names of the directories directly in root, without files. They are sorted because the
// iteration order is unspecified and a test compares the whole list. A root that cannot be read
// gives an empty list.
std::vector<std::wstring> DirectoryNames(const std::wstring& root) {
  std::vector<std::wstring> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Pins the started command line character by character: the quoted executable, the launcher's own
// arguments unchanged, then the start time.
TEST_F(LauncherTest, StartsTheApplicationWithItsOptionsAndTheStartTime) {
  AddVersionDir(L"app");
  WriteVersionFile("app");
  // Whatever the user's environment says, the application gets a blank value.
  const ScopedEnv nodeOptions(L"NODE_OPTIONS", L"--inspect=9229");
  // Quotes, two spaces in a row, a slash option and a second = inside a value: a line put together
  // again from parsed arguments would lose some of this.
  const std::wstring options = L"--foo=bar \"two words\"  --lang=en /x --url=tavik://a?b=c";

  const LauncherRun run = RunLauncher(options);
  ASSERT_TRUE(run.finished);
  const LaunchRecord record = WaitForRecord(InRoot(L"app"));
  ASSERT_FALSE(record.empty()) << "the application did not start\n" << LogText();

  const std::wstring exe = InRoot(L"app\\Qorvane3.0.exe");
  const std::wstring commandLine = record.at(L"command_line");
  // The exact time cannot be known beforehand, so it is read from the started line and put back
  // into the expected one; the run's two clock readings then bound it. A missing option gives 0
  // and fails the comparison.
  const uint64_t startTime = StartTimeOf(commandLine);
  EXPECT_EQ(commandLine, L"\"" + exe + L"\" " + options + L" --start_time=" +
                             std::to_wstring(startTime));
  EXPECT_GE(startTime, run.startMs);
  EXPECT_LE(startTime, run.endMs);
  EXPECT_EQ(record.at(L"node_options"), L" ");
  // The separator is added before comparing because the recorded directory may come with or
  // without one.
  EXPECT_EQ(Utils::AppendSlash(record.at(L"directory")), InRoot(L"app\\"));
  EXPECT_TRUE(run.boxes.empty());

  EXPECT_EQ(CountLogLines("CLauncherApp::_LaunchExe, found exe '" + Logged(exe) + "'"), 1);
  EXPECT_EQ(CountLogLines("Launch app cmdline=" + Logged(commandLine)), 1);
  EXPECT_EQ(CountLogLines("Write 'app' to tavik.ini"), 1);
  EXPECT_EQ(ReadVersionFile(), "app");
}

// The options alone have 7 + 12000 characters, so the limit is passed before the start time is
// reached. The application still starts, but with the first 10240 characters only, and
// --start_time falls away with the rest.
TEST_F(LauncherTest, ALongCommandLineIsCutAt10240Characters) {
  AddVersionDir(L"app");
  WriteVersionFile("app");
  const std::wstring options = L"--data=" + std::wstring(12000, L'a');

  ASSERT_TRUE(RunLauncher(options).finished);
  const LaunchRecord record = WaitForRecord(InRoot(L"app"));
  ASSERT_FALSE(record.empty()) << LogText();
  // No start time is appended here: the cut lies within the run of a's.
  const std::wstring full = L"\"" + InRoot(L"app\\Qorvane3.0.exe") + L"\" " + options;
  EXPECT_EQ(record.at(L"command_line"), full.substr(0, 10240));
}

// The option makes the launcher show a message box, yet it is passed on to the application like
// the others.
TEST_F(LauncherTest, DebugBreakShowsTheProcessIdBeforeTheLaunch) {
  AddVersionDir(L"app");
  WriteVersionFile("app");
  const LauncherRun run = RunLauncher(L"--x /debugbreak");
  ASSERT_TRUE(run.finished);
  const LaunchRecord record = WaitForRecord(InRoot(L"app"));
  ASSERT_FALSE(record.empty()) << LogText();
  // The leading quote is the one that closes the executable's path, so this also shows that
  // nothing was put in front of the options.
  EXPECT_NE(record.at(L"command_line").find(L"\" --x /debugbreak --start_time="),
            std::wstring::npos);
  // Skipping leaves the test at once, so what can be checked without a display comes before it.
  if (!DisplayAvailable()) GTEST_SKIP() << "no display: the system shows no message box";
  ASSERT_EQ(run.boxes.size(), 1u);
  // The test does not know the launcher's process id; a digit in the text has to do.
  EXPECT_NE(run.boxes[0].text.find_first_of(L"0123456789"), std::wstring::npos)
      << Utils::WideToUtf8(run.boxes[0].text);
}

// A user who moved the version directory to another drive left a link in its
// place: the application starts through it, and nothing is moved, renamed or
// deleted through it, while the stale plain directory beside it still goes.
TEST_F(LauncherTest, StartsTheApplicationThroughALinkedVersionDirectory) {
  // A folder beside the install root is enough: what counts is that the root holds a link to a
  // directory outside it.
  const std::wstring elsewhere = m_profile.local() + L"\\OtherDrive\\4.9.5";
  std::filesystem::create_directories(m_profile.local() + L"\\OtherDrive");
  // The directory is first built in the root and then moved out, so its content, including the
  // origin file, is that of an ordinary version directory.
  ASSERT_TRUE(::MoveFileExW(AddVersionDir(L"4.9.5", L"Tavik.exe").c_str(), elsewhere.c_str(), 0));
  const ScopedUnixLink link(elsewhere, InRoot(L"4.9.5"));
  ASSERT_TRUE(link.made());
  // Stale and a plain directory, so the tidy-up has something it must still delete while it leaves
  // the link alone.
  AddVersionDir(L"4.8.0");
  WriteVersionFile("4.9.5");

  ASSERT_TRUE(RunLauncher(L"--from-shortcut").finished);
  const LaunchRecord record = WaitForRecord(InRoot(L"4.9.5"));
  ASSERT_FALSE(record.empty()) << "the application did not start\n" << LogText();
  // Neither name changed. As a plain directory, 4.9.5\Tavik.exe would have become
  // app\Qorvane3.0.exe.
  EXPECT_EQ(record.at(L"exe"), InRoot(L"4.9.5\\Tavik.exe"));
  EXPECT_EQ(CountLogLines("version directory '" + Logged(InRoot(L"4.9.5")) +
                          "' is a link, layout kept"),
            1);
  // The link itself must survive, and the files behind it as well: a recursive deletion that
  // followed the link would empty the moved directory.
  EXPECT_TRUE(Utils::IsLink(InRoot(L"4.9.5")));
  EXPECT_TRUE(Exists(elsewhere + L"\\Tavik.exe"));
  EXPECT_TRUE(Exists(elsewhere + L"\\origin-4.9.5"));
  EXPECT_FALSE(Exists(InRoot(L"app")));
  EXPECT_FALSE(Exists(InRoot(L"4.8.0")));
  // The directory kept its name, so the version file must go on naming it and not app.
  EXPECT_EQ(ReadVersionFile(), "4.9.5");
}

// One state of the install root before the launch. The test derives its other expectations from
// these fields: whether a directory is moved, whether an app directory is in the way, and whether
// the old data directory gets its marker.
struct LayoutCase {
  const char* name;
  std::vector<const wchar_t*> versionDirs;
  const char* versionFile;  // null: no version file
  const wchar_t* current;   // the directory that must end up as app
};

class LauncherLayout : public LauncherTest, public ::testing::WithParamInterface<LayoutCase> {};

// Every layout ends the same way: the current version directory is app, the
// application started from there, the version file names it, stale version
// directories and empty subdirectories are gone and other data stays.
TEST_P(LauncherLayout, BringsTheInstallRootToTheCurrentLayout) {
  const LayoutCase& c = GetParam();
  for (const wchar_t* dir : c.versionDirs) AddVersionDir(dir);
  if (c.versionFile != nullptr) WriteVersionFile(c.versionFile);
  // The tidy-up removes subdirectories that are empty; the file written to userdata is what keeps
  // that one.
  std::filesystem::create_directories(InRoot(L"empty"));
  std::filesystem::create_directories(InRoot(L"userdata"));
  Utils::WriteStringToFile(InRoot(L"userdata\\notes.txt"), "kept");
  // The old data directory gets its delete marker when the version file
  // names an older directory; the marker's folder is never created.
  const std::wstring oldDataDir = m_profile.roaming() + L"\\Tavik-ka-qorvane";
  std::filesystem::create_directories(oldDataDir);
  // Must be read before the run, because afterwards app exists in each of the cases.
  const bool appExisted = Exists(InRoot(L"app"));
  const bool moves = std::wstring(c.current) != L"app";

  const LauncherRun run = RunLauncher(L"--from-shortcut");
  ASSERT_TRUE(run.finished);
  const LaunchRecord record = WaitForRecord(InRoot(L"app"));
  ASSERT_FALSE(record.empty()) << "the application did not start from app\n" << LogText();
  EXPECT_EQ(record.at(L"exe"), InRoot(L"app\\Qorvane3.0.exe"));
  // The path alone would not show which version now lies in app. The origin file travels with its
  // directory: when 4.9.5 replaces an existing app, app must hold origin-4.9.5 and not origin-app.
  EXPECT_TRUE(Exists(InRoot(L"app\\origin-") + c.current)) << "app holds the wrong version";
  EXPECT_EQ(ReadVersionFile(), "app");
  // Comparing the whole list also catches a parked directory that was left behind.
  EXPECT_EQ(DirectoryNames(m_root), (std::vector<std::wstring>{L"app", L"userdata"}));
  EXPECT_TRUE(Exists(InRoot(L"userdata\\notes.txt")));
  // The null test comes first because a std::string must not be built from a null pointer.
  EXPECT_EQ(Exists(oldDataDir + L"\\delete_electron_data.task"),
            c.versionFile != nullptr && std::string(c.versionFile) != "app");
  EXPECT_EQ(CountLogLines("Delete empty directory " + Logged(InRoot(L"empty"))), 1);

  if (moves) {
    EXPECT_EQ(CountLogLines("Rename " + Logged(InRoot(c.current)) + " to " +
                            Logged(InRoot(L"app"))),
              1);
  }
  // An app directory in the way is parked under the current time (100-ns
  // units since 1601), then removed with the stale directories.
  const std::string parkLine = "Rename " + Logged(InRoot(L"app")) + " to " +
                               Logged(InRoot(L"app.todelete-"));
  // Kept in a variable because parked is an iterator into it.
  const std::vector<std::string> lines = LogLines();
  const auto parked = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find(parkLine) != std::string::npos;
  });
  // Parking needs both a move and an app directory in the way. Of the cases below only
  // VersionFileNamesAVersionWhileAppExists has both; in the first case app is itself the current
  // version and stays where it is.
  ASSERT_EQ(parked != lines.end(), moves && appExisted);
  if (parked != lines.end()) {
    // The stamp follows the searched text directly, and stoull stops at the first character that
    // is not a digit.
    const uint64_t stamp = std::stoull(parked->substr(parked->find(parkLine) + parkLine.size()));
    constexpr uint64_t kTicksFrom1601To1970 = 116444736000000000ULL;
    // One millisecond is 10000 units of 100 ns, so a Unix time of 1 ms corresponds to
    // 116444736000010000.
    EXPECT_GE(stamp, run.startMs * 10000 + kTicksFrom1601To1970);
    // endMs counts whole milliseconds while the stamp is finer: a directory parked within the last
    // millisecond may carry a stamp up to 9999 units above endMs * 10000, hence the extra one.
    EXPECT_LE(stamp, (run.endMs + 1) * 10000 + kTicksFrom1601To1970);
    EXPECT_EQ(CountLogLines("Delete directory " + Logged(InRoot(L"app.todelete-") +
                                                         std::to_wstring(stamp))),
              1);
  }
}

// The version file outranks both a newer directory (4.9.5 over 5.0.0) and an existing app. Without
// the file the version numbers are compared part by part: 4.10.1 wins over 4.9.5 because 10 is
// greater than 9, whereas a comparison as text would choose 4.9.5.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LauncherLayout,
    ::testing::Values(
        LayoutCase{"CurrentLayoutWithAStaleVersion", {L"app", L"4.8.0"}, "app", L"app"},
        LayoutCase{"VersionFileNamesAnOlderVersion", {L"4.9.5", L"5.0.0"}, "4.9.5", L"4.9.5"},
        LayoutCase{"VersionFileNamesAVersionWhileAppExists", {L"app", L"4.9.5"}, "4.9.5",
                   L"4.9.5"},
        LayoutCase{"NoVersionFileNewestVersionWins", {L"4.8.0", L"4.10.1", L"4.9.5"}, nullptr,
                   L"4.10.1"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// One executable name before and after the launch. A rename is expected exactly when exe and
// startedAs differ, apart from case.
struct ExeNameCase {
  const char* name;
  const wchar_t* versionDir;
  const wchar_t* exe;        // below the version directory
  // Written into the JSON as it stands, so a backslash takes four characters in the C++ literal:
  // two for the compiler, two for JSON.
  const char* launchName;    // the manifest's, or null for no manifest
  const wchar_t* startedAs;  // below app
};

class LauncherExeName : public LauncherTest, public ::testing::WithParamInterface<ExeNameCase> {};

// An executable found without a manifest is renamed to the product's name, while one that the
// manifest names keeps its name, since the manifest would otherwise point at nothing.
TEST_P(LauncherExeName, StartsTheExecutableUnderTheRightName) {
  const ExeNameCase& c = GetParam();
  AddVersionDir(c.versionDir, c.exe, c.launchName);
  WriteVersionFile(Utils::WideToUtf8(c.versionDir));

  ASSERT_TRUE(RunLauncher(L"").finished);
  const std::wstring started = InRoot(std::wstring(L"app\\") + c.startedAs);
  // The record is expected beside the executable, so for bin\Tavik.exe the wait is on app\bin.
  const LaunchRecord record = WaitForRecord(Utils::GetDirectory(started));
  ASSERT_FALSE(record.empty()) << "the application did not start\n" << LogText();
  EXPECT_EQ(record.at(L"exe"), started);
  const bool renamed = _wcsicmp(c.exe, c.startedAs) != 0;
  // After a rename the old name must be gone, which tells a move from a copy. Without one the file
  // must lie under its old name below app, even if its version directory was moved there.
  EXPECT_EQ(Exists(InRoot(std::wstring(L"app\\") + c.exe)), !renamed);
  EXPECT_EQ(CountLogLines("CLauncherApp::_RenameMainExe rename main exe '"), renamed ? 1 : 0);
}

// The last case joins a directory move with a manifest path: 4.9.5\bin\Tavik.exe has to become
// app\bin\Tavik.exe. Carrying over the file name alone would give app\Tavik.exe, which does not
// exist.
INSTANTIATE_TEST_SUITE_P(
    Names, LauncherExeName,
    ::testing::Values(
        ExeNameCase{"LegacyNameWithoutManifestIsRenamed", L"app", L"Tavik.exe", nullptr,
                    L"Qorvane3.0.exe"},
        ExeNameCase{"OtherEditionNameWithoutManifestIsRenamed", L"4.9.5", L"Mirelo.exe", nullptr,
                    L"Qorvane3.0.exe"},
        ExeNameCase{"NameFromTheManifestIsKept", L"app", L"Tavik.exe", "Tavik.exe", L"Tavik.exe"},
        ExeNameCase{"ManifestPathBelowAMovedDirectoryIsKept", L"4.9.5", L"bin\\Tavik.exe",
                    "bin\\\\Tavik.exe", L"bin\\Tavik.exe"}),
    [](const ::testing::TestParamInfo<ExeNameCase>& info) { return std::string(info.param.name); });

// Prepares work for the tidy-up, an empty directory and a deprecated start-up entry, and then
// expects it untouched, because the tidy-up belongs to a successful launch only.
TEST_F(LauncherTest, WithoutAMainExecutableWarnsAndTidiesNothing) {
  std::filesystem::create_directories(InRoot(L"4.9.5"));  // no executable in it
  WriteVersionFile("4.9.5");
  std::filesystem::create_directories(InRoot(L"empty"));
  // The entry points at a missing file in the root, which a successful launch would repair, so its
  // survival shows that the step did not run.
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, kRunKeyPath, kDeprecatedRunValue,
                                    L"\"" + InRoot(L"Tavik.exe") + L"\""));

  const LauncherRun run = RunLauncher(L"--x");
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(CountLogLines("CLauncherApp::_LaunchExe, can't found main exe"), 1);
  EXPECT_EQ(CountLogLines("Launch app cmdline="), 0);
  EXPECT_EQ(ReadVersionFile(), "4.9.5");
  EXPECT_TRUE(Exists(InRoot(L"empty")));
  // Checked before the display test so that these results count on a system without message boxes
  // too.
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKeyPath, kDeprecatedRunValue).exists());
  if (!DisplayAvailable()) GTEST_SKIP() << "no display: the system shows no message box";
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].text, L"Can't find main exe file");
  EXPECT_EQ(run.boxes[0].caption, L"Error");  // the system's default caption
}

TEST_F(LauncherTest, ACreateProcessFailureShowsTheSystemsText) {
  // Found by name but not a program.
  std::filesystem::create_directories(InRoot(L"app"));
  Utils::WriteStringToFile(InRoot(L"app\\Qorvane3.0.exe"), "not a program");
  // The version file names a directory without an executable, so the launcher falls back to app,
  // as the logged path shows. After a successful start the tidy-up would write app to the version
  // file and remove the empty 4.9.5.
  WriteVersionFile("4.9.5");
  std::filesystem::create_directories(InRoot(L"4.9.5"));

  const LauncherRun run = RunLauncher(L"");
  ASSERT_TRUE(run.finished);
  // Two spaces stand before --start_time because the launcher had no arguments: the separators on
  // both sides of the empty text meet.
  EXPECT_EQ(CountLogLines("CLauncherApp::_LaunchExe, CreateProcessW failed, cmd='\"" +
                          Logged(InRoot(L"app\\Qorvane3.0.exe")) + "\"  --start_time="),
            1);
  EXPECT_EQ(CountLogLines("Write 'app' to tavik.ini"), 0);
  EXPECT_TRUE(Exists(InRoot(L"4.9.5"))) << "nothing is tidied after a failed start";
  if (!DisplayAvailable()) GTEST_SKIP() << "no display: the system shows no message box";
  ASSERT_EQ(run.boxes.size(), 1u);
  EXPECT_EQ(run.boxes[0].caption, L"Failed");
  // Only the beginning is compared, since the rest is the system's own error text, which varies
  // with its language.
  const std::wstring prefix = L"Launch process '" + InRoot(L"app\\Qorvane3.0.exe") + L"' failed, ";
  EXPECT_EQ(run.boxes[0].text.compare(0, prefix.size(), prefix), 0)
      << Utils::WideToUtf8(run.boxes[0].text);
}

TEST_F(LauncherTest, RedirectsPinnedTaskBarShortcutsIntoTheRootOnly) {
  // Creating and reading shortcuts in the test process needs COM, so the apartment must outlive
  // the last ReadShortcut.
  const Utils::ComApartment com;
  AddVersionDir(L"app");
  // Its executable must exist when the pins are examined, or Older.lnk would be reported as
  // missing instead of outdated. The expected reason therefore also holds the launcher to
  // repairing pins before it deletes stale version directories.
  AddVersionDir(L"4.8.0", L"Tavik.exe");
  WriteVersionFile("app");
  const std::wstring pinned = m_profile.roaming() +
                              L"\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";
  std::filesystem::create_directories(pinned);
  const std::wstring other = m_profile.work() + L"\\Other\\Other.exe";
  std::filesystem::create_directories(Utils::GetDirectory(other));
  // An existing file outside the root, so that the pin's location alone decides that it is left as
  // it is.
  Utils::WriteStringToFile(other, "");
  // reason is the part of the log line that tells why the pin was redirected; it is null for a pin
  // that is passed over.
  struct Pin {
    const wchar_t* file;
    std::wstring target;
    bool redirected;
    const char* reason;
  };
  const std::vector<Pin> pins = {
      {L"Missing.lnk", InRoot(L"4.7.0\\Qorvane3.0.exe"), true, "exeFile not exist"},
      {L"Older.lnk", InRoot(L"4.8.0\\Tavik.exe"), true, "exeFile not up-to-date"},
      {L"Other.lnk", other, false, nullptr},
  };
  for (const Pin& pin : pins) {
    ASSERT_TRUE(Utils::CreateShortcut(pin.target, L"--pinned", pinned + L"\\" + pin.file, nullptr,
                                      nullptr));
  }

  ASSERT_TRUE(RunLauncher(L"").finished);
  ASSERT_FALSE(WaitForRecord(InRoot(L"app")).empty()) << LogText();
  for (const Pin& pin : pins) {
    SCOPED_TRACE(Utils::WideToUtf8(pin.file));
    CShortcutInfo info;
    ASSERT_TRUE(Utils::ReadShortcut(pinned + L"\\" + pin.file, info));
    EXPECT_EQ(info.m_targetPath, pin.redirected ? InRoot(L"app\\Qorvane3.0.exe") : pin.target);
    // The redirect changes the target but must keep the arguments the pin was made with.
    EXPECT_EQ(info.m_arguments, L"--pinned");
    const std::string matched = "Matched shortcut, lnkpath = " + Logged(pinned + L"\\" + pin.file);
    // A pin that points outside the root is filtered out before the loop that logs matches, so it
    // leaves no line at all.
    EXPECT_EQ(CountLogLines(matched), pin.redirected ? 1 : 0);
    if (pin.reason != nullptr) {
      // Exactly one line for each reason shows that the two pins were redirected on different
      // grounds.
      EXPECT_EQ(CountLogLines(std::string("UpdateDeprecatedPinnedTaskBar:: Matched shortcut ") +
                              pin.reason),
                1);
    }
    // Wine stores the identifier but cannot read it back.
    if (pin.redirected && !Utils::IsRunningUnderWine()) {
      EXPECT_EQ(info.m_appId, L"com.electron.Mirelo-qorvane");
    }
  }
  // The two pins into the root, and no third for Other.lnk.
  EXPECT_EQ(CountLogLines("PinnedTaskBar Lnked_exe redirect => " +
                          Logged(InRoot(L"app\\Qorvane3.0.exe"))),
            2);
}

// repaired tells whether the entry must move to the product's value name or stay exactly as
// written.
struct StartItemCase {
  const char* name;
  const wchar_t* value;  // {root} stands for the install root
  bool repaired;
};

class LauncherStartItem : public LauncherTest,
                          public ::testing::WithParamInterface<StartItemCase> {};

// A repair removes the deprecated value and writes one under the product's name. An entry of
// another installation must keep its text, and no product value may appear beside it.
TEST_P(LauncherStartItem, RepairsOnlyTheDeprecatedEntryOfThisInstallation) {
  const StartItemCase& c = GetParam();
  AddVersionDir(L"app");
  WriteVersionFile("app");
  std::wstring value = c.value;
  const size_t at = value.find(L"{root}");
  // 6 is the length of {root}. The install root ends with a separator, so {root}Tavik.exe needs
  // none of its own.
  if (at != std::wstring::npos) value.replace(at, 6, m_root);
  ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, kRunKeyPath, kDeprecatedRunValue, value));

  ASSERT_TRUE(RunLauncher(L"").finished);
  ASSERT_FALSE(WaitForRecord(InRoot(L"app")).empty()) << LogText();
  const RegistryValue deprecated =
      ReadRegistryValue(HKEY_CURRENT_USER, kRunKeyPath, kDeprecatedRunValue);
  const RegistryValue product = ReadRegistryValue(HKEY_CURRENT_USER, kRunKeyPath, kProductRunValue);
  // Expected in the case that is left alone as well: the entry is found by its value name before
  // its target is judged.
  EXPECT_EQ(CountLogLines("CLauncherApp::_CleanDeprecatedStartItem Found startup item {Tavik}"), 1);
  if (c.repaired) {
    EXPECT_FALSE(deprecated.exists());
    EXPECT_EQ(product.type, static_cast<DWORD>(REG_SZ));
    // The value is written anew from the launcher's path and not edited, so --autostart from the
    // first case is gone and the unquoted path of the second becomes a quoted one.
    EXPECT_EQ(product.text, L"\"" + m_launcher + L"\"");
  } else {
    EXPECT_EQ(deprecated.text, value);
    EXPECT_FALSE(product.exists());
    EXPECT_EQ(CountLogLines("Found startup item matched current exe"), 0);
  }
}

// The second and third cases both name a Tavik.exe; what separates them is the folder, so the file
// name alone must not trigger a repair.
INSTANTIATE_TEST_SUITE_P(
    Values, LauncherStartItem,
    ::testing::Values(
        StartItemCase{"PointsAtThisLauncher", L"\"{root}Qorvane3.0.exe\" --autostart", true},
        StartItemCase{"PointsAtAMissingFileInTheRoot", L"{root}Tavik.exe", true},
        StartItemCase{"PointsIntoAnotherInstallation",
                      L"\"C:\\Program Files\\Tavik\\Tavik.exe\" --autostart", false}),
    [](const ::testing::TestParamInfo<StartItemCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
