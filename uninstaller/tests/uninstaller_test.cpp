// The built uninstaller run as the system's list of installed programs runs
// it, against installations made by hand in each test's folder: the installed
// program hands the work to a copy in TEMP, which ends the product's processes
// and removes records, shortcuts, data and files, or refuses a folder that is
// not an installation.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <memory>
#include <vector>

#include <shellapi.h>

#include "base/path_util.h"
#include "base/string_util.h"
#include "helper_process.h"
#include "product_fixture.h"
#include "program_runner.h"
#include "uninstaller_run.h"

namespace fs = std::filesystem;

namespace {

constexpr wchar_t kUninstall[] = L"UninstallUtils::Uninstall ";

bool Exists(const std::wstring& path) { return fs::exists(path); }

std::string Joined(const std::vector<std::wstring>& entries) {
  std::string text;
  for (const std::wstring& entry : entries) text += Utils::WideToUtf8(entry) + " ";
  return text;
}

// Whether Wine runs with an X display and can show message boxes at all.
bool HasDisplay() { return !Utils::GetEnv(L"DISPLAY").empty(); }

bool StartsWith(const std::wstring& text, const std::wstring& prefix) {
  return Utils::StartsWith(text, prefix);
}

int CountPrefixed(const std::vector<std::wstring>& messages, const std::wstring& prefix) {
  return static_cast<int>(
      std::count_if(messages.begin(), messages.end(),
                    [&](const std::wstring& m) { return StartsWith(m, prefix); }));
}

// Fails for the first expected prefix that does not follow the previous one.
void ExpectInOrder(const std::vector<std::wstring>& messages,
                   const std::vector<std::wstring>& prefixes) {
  auto it = messages.begin();
  for (const std::wstring& prefix : prefixes) {
    it = std::find_if(it, messages.end(),
                      [&](const std::wstring& m) { return StartsWith(m, prefix); });
    if (it == messages.end()) {
      ADD_FAILURE() << "missing or out of order: " << Utils::WideToUtf8(prefix);
      return;
    }
    ++it;
  }
}

class UninstallerTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveProductRecords(); }
  void TearDown() override { RemoveProductRecords(); }

  // Runs the installed uninstaller like the list of installed programs and
  // watches the copy it starts; a quiet run waits for its copy and ends with
  // the copy's exit code, which must be exitCode.
  CopiedRun RunInstalled(const ProductFixture& fixture, const std::wstring& arguments,
                         unsigned long exitCode = 0) {
    RunningProgram installed = m_profile.Start(fixture.uninstaller(), arguments);
    EXPECT_TRUE(installed.started());
    CopiedRun copy;
    // Until the copy shows up; a run with message boxes may end first.
    for (bool ended = false; !copy.found && !ended;) {
      ended = installed.Wait(0);
      copy = WaitForCopiedUninstaller(m_profile.temp());
    }
    // A copy that refuses at once can come and go between two looks.
    if (!copy.found) copy = EndedCopiedUninstaller(m_profile.temp());
    EXPECT_TRUE(copy.found) << "no copy runs in TEMP";
    EXPECT_TRUE(copy.ended);
    EXPECT_TRUE(installed.Wait(60000));
    EXPECT_EQ(installed.exitCode(), exitCode);
    // A quiet run moved the installed program aside; the copy deleted it once
    // the installed program had ended (or a refusal moved it back), so nothing
    // waits for the next restart.
    if (copy.found && copy.ended && arguments.find(L"--quiet") != std::wstring::npos) {
      const std::wstring moved = MovedInstalledProgram(copy.path);
      EXPECT_FALSE(Exists(moved)) << Utils::WideToUtf8(moved);
      EXPECT_FALSE(TakePendingRestartDeletion(moved)) << Utils::WideToUtf8(moved);
    }
    return copy;
  }

  std::vector<std::wstring> LogMessages() const {
    return ReadLogMessages(UninstallerLogPath(m_profile.temp()));
  }

  TestUserProfile m_profile{L"unst"};
};

TEST_F(UninstallerTest, QuietRunEndsTheApplicationAndRemovesEverythingThroughACopy) {
  // A root with a space, as under "Program Files".
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane 3.0");
  ASSERT_TRUE(fixture.ok());
  HelperProcess application(fixture / L"app\\Qorvane3.0.exe",
                            {fixture / L"app\\resources\\app.pak"});
  ASSERT_TRUE(application.ready());

  MessageBoxAnswerer answerer(kProductName, IDNO);
  const CopiedRun copy = RunInstalled(fixture, L"--quiet");
  EXPECT_EQ(answerer.answered(), 0) << "a quiet run shows no message box";

  // The copy got the installed program's arguments as split, program path
  // first (quoted again, it holds a space), and the program's path to find the
  // root by.
  const std::wstring copyName = Utils::GetFileName(copy.path, true);
  EXPECT_TRUE(StartsWith(copyName, L"unst")) << Utils::WideToUtf8(copyName);
  EXPECT_TRUE(std::all_of(copyName.begin() + 4, copyName.end() - 11, iswdigit))
      << Utils::WideToUtf8(copyName);
  EXPECT_TRUE(Utils::EndsWith(
      copy.commandLine,
      L" \"" + fixture.uninstaller() + L"\" --quiet --source_path=\"" + fixture.uninstaller() +
          L"\""))
      << Utils::WideToUtf8(copy.commandLine);

  EXPECT_TRUE(application.WaitForExit(10000)) << "the application still runs";
  EXPECT_FALSE(Exists(fixture.root())) << "left: " << Joined(ListTree(fixture.root()));
  const ProductRecordsState records = ReadProductRecords();
  EXPECT_FALSE(records.productKey);
  EXPECT_FALSE(records.uninstallEntry);
  EXPECT_FALSE(records.autoRun);
  EXPECT_FALSE(Exists(fixture.desktopShortcut()));
  EXPECT_FALSE(Exists(fixture.startMenuShortcut()));
  EXPECT_FALSE(Exists(fixture.brokenShortcut()));
  EXPECT_FALSE(Exists(fixture.dataDir()));
  // The copy stays in TEMP until the next restart deletes it.
  EXPECT_TRUE(Exists(copy.path));
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));

  const std::wstring r = AsLogged(fixture.root() + L"\\");
  const std::vector<std::wstring> messages = LogMessages();
  ExpectInOrder(
      messages,
      {
          L"UninstallUtils::Uninstall start",
          L"UninstallUtils::Uninstall progress 4, ",
          L"UninstallUtils::Uninstall remove uninstaller '" + r + L"uninstall.exe'",
          L"UninstallUtils::Uninstall remove auto run 'Mirelo-qorvane'",
          L"UninstallUtils::Uninstall remove registry 'Software\\Mirelo-qorvane'",
          L"UninstallUtils::Uninstall remove desktop icon '" + AsLogged(fixture.desktopShortcut()) +
              L"'",
          L"UninstallUtils::Uninstall remove start menu icon '",
          L"UninstallUtils::Uninstall, delete invalid shortcut ",
          L"UninstallUtils::Uninstall kill processes whoe lock files in '" + r + L"'",
          L"UninstallUtils::Uninstall kill ruvik processes'",
          L"UninstallUtils::Uninstall kill new ruvik processes pid=" +
              std::to_wstring(application.id()) + L", ",
          L"UninstallUtils::Uninstall progress 20, ",
          L"UninstallUtils::Uninstall remove data directory '" + AsLogged(fixture.dataDir()) + L"'",
          L"UninstallUtils::Uninstall progress 40, ",
          L"UninstallUtils::Uninstall remove version directory '" + r + L"app'",
          L"UninstallUtils::Uninstall remove ini app directory '" + r + L"app'",
          L"UninstallUtils::Uninstall remove update directory '" + r + L"update'",
          L"UninstallUtils::Uninstall remove other version directory '" + r + L"4.9.4'",
          L"UninstallUtils::Uninstall progress 80, ",
          L"InstallUtils::Install delete old agent exe '" + r + L"Tavik.exe, error=",
          L"InstallUtils::Install delete old agent exe '" + r + L"Qorvane3.0.exe, error=",
          L"UninstallUtils::Uninstall remove agent file '" + r + L"Qorvane3.0.exe'",
          L"UninstallUtils::Uninstall remove icon file '" + r + L"icon.ico'",
          L"UninstallUtils::Uninstall remove update file '" + r + L"update.exe'",
          L"UninstallUtils::Uninstall remove version file '" + r + L"tavik.ini'",
          L"UninstallUtils::Uninstall remove direcotry '" + r + L"', succ=1, error=",
      });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), L"UninstallUtils::Uninstall success, ");
  // The five reports, each once, with an empty text.
  for (const wchar_t* report :
       {L"progress 4, ", L"progress 20, ", L"progress 40, ", L"progress 80, ", L"success, "}) {
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kUninstall + std::wstring(report)), 1)
        << Utils::WideToUtf8(report);
  }
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall kill old ruvik"), 0);
}

// An argument with a space, a quote and a trailing backslash reaches the copy
// as it was given, and cannot swallow the --source_path and --quiet around it:
// joined unquoted it left a quote open, so the copy lost --source_path, looked
// for the installation in TEMP and refused.
TEST_F(UninstallerTest, CopyReceivesEveryArgumentAsGiven) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane 3.0");
  ASSERT_TRUE(fixture.ok());
  MessageBoxAnswerer answerer(kProductName, IDNO);
  // Split by the run-time, the second argument is: --note=a"b c\ .
  const CopiedRun copy = RunInstalled(fixture, L"--quiet --note=\"a\\\"b c\\\\\"");
  EXPECT_EQ(answerer.answered(), 0) << "a quiet run shows no message box";

  int count = 0;
  std::unique_ptr<wchar_t*, decltype(&::LocalFree)> argv(
      ::CommandLineToArgvW(copy.commandLine.c_str(), &count), &::LocalFree);
  ASSERT_TRUE(argv);
  const std::vector<std::wstring> received(argv.get() + (count > 0 ? 1 : 0), argv.get() + count);
  EXPECT_EQ(received, (std::vector<std::wstring>{fixture.uninstaller(), L"--quiet",
                                                 L"--note=a\"b c\\",
                                                 L"--source_path=" + fixture.uninstaller()}))
      << Utils::WideToUtf8(copy.commandLine);

  // The copy found the installation through --source_path and removed it.
  EXPECT_FALSE(Exists(fixture.root())) << "left: " << Joined(ListTree(fixture.root()));
  EXPECT_FALSE(ReadProductRecords().productKey);
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
  const std::vector<std::wstring> messages = LogMessages();
  EXPECT_EQ(CountPrefixed(messages, L"CUninstallApp::_RunUninstall not find tavik.ini"), 0);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), L"UninstallUtils::Uninstall success, ");
}

// Confirmed with Yes, the copy asks nothing more and reports the result once.
TEST_F(UninstallerTest, ConfirmedRunReportsTheResult) {
  if (!HasDisplay()) {
    GTEST_SKIP() << "Wine without an X display shows no message box, so none can be answered Yes";
  }
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  MessageBoxAnswerer answerer(kProductName, IDYES);

  RunInstalled(fixture, L"");

  EXPECT_EQ(answerer.answered(), 2) << "the confirmation and the result";
  EXPECT_FALSE(Exists(fixture.root()));
  EXPECT_FALSE(ReadProductRecords().productKey);
  const std::vector<std::wstring> messages = LogMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), L"UninstallUtils::Uninstall success, ");
}

TEST_F(UninstallerTest, ProcessHoldingAFileInTheRootIsEnded) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  const std::wstring held = fixture / L"update\\download.part";
  HelperProcess holder(FileHolderPath(), {held});
  ASSERT_TRUE(holder.ready());

  RunInstalled(fixture, L"--quiet");

  EXPECT_TRUE(holder.WaitForExit(10000)) << "the holder still runs";
  EXPECT_FALSE(Exists(fixture.root()));
  const std::vector<std::wstring> messages = LogMessages();
  const std::wstring killed =
      L"UninstallUtils::Uninstall kill process(" + std::to_wstring(holder.id()) + L":";
  const auto line = std::find_if(messages.begin(), messages.end(),
                                 [&](const std::wstring& m) { return StartsWith(m, killed); });
  ASSERT_NE(line, messages.end());
  EXPECT_TRUE(Utils::EndsWith(*line, L" for '" + AsLogged(held) + L"'"))
      << Utils::WideToUtf8(*line);
  // Not an application process of the product.
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall kill ruvik processes'"), 0);
}

TEST_F(UninstallerTest, SubdirectoryWithoutProductExecutableKeepsItAndTheRoot) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  const std::wstring plugins = fixture / L"plugins";
  fs::create_directories(plugins);
  ASSERT_TRUE(
      ::CopyFileW(fixture.uninstaller().c_str(), (plugins + L"\\readme.txt").c_str(), FALSE));

  RunInstalled(fixture, L"--quiet");

  EXPECT_EQ(ListTree(fixture.root()),
            (std::vector<std::wstring>{L"plugins", L"plugins\\readme.txt"}));
  EXPECT_FALSE(ReadProductRecords().productKey);
  EXPECT_FALSE(Exists(fixture.dataDir()));
  const std::vector<std::wstring> messages = LogMessages();
  const std::wstring r = AsLogged(fixture.root() + L"\\");
  ExpectInOrder(messages,
                {
                    L"Directory '" + r + L"plugins' not tavik version dir, skip",
                    L"UninstallUtils::Uninstall remove direcotry '" + r + L"', succ=0, error=145 ",
                    L"UninstallUtils::Uninstall success, ",
                });
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall remove other version directory '" +
                                        r + L"plugins'"),
            0);
}

// Without APPDATA the data folder's path would be its bare name, relative to
// the current directory (the install root): nothing is removed by that name.
TEST_F(UninstallerTest, DataDirectoryIsKeptWithoutAppData) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  const std::wstring lookalike = fixture / (std::wstring(kDataDirName) + L"\\notes.txt");
  fs::create_directories(fs::path(lookalike).parent_path());
  ASSERT_TRUE(::CopyFileW(fixture.uninstaller().c_str(), lookalike.c_str(), FALSE));
  m_profile.SetVariable(L"APPDATA", L"");

  RunInstalled(fixture, L"--quiet");

  EXPECT_TRUE(Exists(lookalike));
  EXPECT_TRUE(Exists(fixture.dataDir()));
  EXPECT_FALSE(ReadProductRecords().productKey);
  const std::vector<std::wstring> messages = LogMessages();
  EXPECT_EQ(CountPrefixed(messages,
                          L"UninstallUtils::Uninstall, APPDATA is not set, keep data "
                          L"directory '" +
                              std::wstring(kDataDirName) + L"'"),
            1);
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall remove data directory"), 0);
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall success, "), 1);
}

// Each way of starting the uninstaller on a folder without "tavik.ini": the
// installation and its records stay exactly as they were.
enum class Started { kInstalled, kCopyDirectly };
enum class SourcePath { kNone, kFixtureRoot, kElsewhere };

struct RefusalCase {
  const char* name;
  Started started;
  SourcePath sourcePath;  // for a copy started directly
  bool quiet;
  bool removeVersionFile;  // from the fixture's root
};

// The documented exit code of a refusal (UninstallerExit::kNoVersionFile).
constexpr unsigned long kNoVersionFileExit = 10;

class UninstallerRefusal : public UninstallerTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(UninstallerRefusal, TouchesNothing) {
  const RefusalCase& c = GetParam();
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  if (c.removeVersionFile) {
    ASSERT_TRUE(::DeleteFileW((fixture / L"tavik.ini").c_str()));
  }
  // A folder that is no installation, with a program of the product's name.
  const std::wstring elsewhere = m_profile.work() + L"\\elsewhere";
  fs::create_directories(elsewhere + L"\\app");
  ASSERT_TRUE(::CopyFileW(fixture.uninstaller().c_str(),
                          (elsewhere + L"\\app\\Qorvane3.0.exe").c_str(), FALSE));
  const std::vector<std::wstring> rootBefore = ListTree(fixture.root());
  const std::vector<std::wstring> dataBefore = ListTree(fixture.dataDir());
  const std::vector<std::wstring> elsewhereBefore = ListTree(elsewhere);

  std::wstring arguments = c.quiet ? L"--quiet" : L"";
  std::wstring copyPath;
  std::wstring expectedVersionFile;
  MessageBoxAnswerer answerer(kProductName, IDOK);
  if (c.started == Started::kInstalled) {
    copyPath = RunInstalled(fixture, arguments, c.quiet ? kNoVersionFileExit : 0).path;
    expectedVersionFile = fixture / L"tavik.ini";
  } else {
    copyPath = m_profile.temp() + L"\\unst1-copied.exe";
    ASSERT_TRUE(::CopyFileW(fixture.uninstaller().c_str(), copyPath.c_str(), FALSE));
    switch (c.sourcePath) {
      case SourcePath::kNone:
        expectedVersionFile = m_profile.temp() + L"\\tavik.ini";
        break;
      case SourcePath::kFixtureRoot:
        arguments += L" --source_path=\"" + fixture.uninstaller() + L"\"";
        expectedVersionFile = fixture / L"tavik.ini";
        break;
      case SourcePath::kElsewhere:
        arguments += L" --source_path=\"" + elsewhere + L"\\uninstall.exe\"";
        expectedVersionFile = elsewhere + L"\\tavik.ini";
        break;
    }
    const ProgramRun run = m_profile.Run(copyPath, arguments);
    ASSERT_TRUE(run.started);
    // A refusal is a failure for a script (quiet); the run with boxes ends with 0.
    EXPECT_EQ(run.exitCode, c.quiet ? kNoVersionFileExit : 0u);
  }

  if (HasDisplay()) {
    EXPECT_EQ(answerer.answered(), c.quiet ? 0 : 1);
  }

  EXPECT_EQ(ListTree(fixture.root()), rootBefore);
  EXPECT_EQ(ListTree(fixture.dataDir()), dataBefore);
  EXPECT_EQ(ListTree(elsewhere), elsewhereBefore);
  const ProductRecordsState records = ReadProductRecords();
  EXPECT_TRUE(records.productKey);
  EXPECT_TRUE(records.uninstallEntry);
  EXPECT_TRUE(records.autoRun);
  EXPECT_TRUE(Exists(fixture.desktopShortcut()));
  EXPECT_TRUE(Exists(fixture.startMenuShortcut()));
  EXPECT_TRUE(Exists(fixture.brokenShortcut()));
  EXPECT_FALSE(TakePendingRestartDeletion(copyPath));

  const std::vector<std::wstring> messages = LogMessages();
  EXPECT_EQ(CountPrefixed(messages, L"CUninstallApp::_RunUninstall not find tavik.ini at '" +
                                        AsLogged(expectedVersionFile) + L"', cancel uninstall"),
            1);
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::Uninstall start"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UninstallerRefusal,
    ::testing::Values(RefusalCase{"InstalledQuietWithoutVersionFile", Started::kInstalled,
                                  SourcePath::kNone, true, true},
                      // Not quiet: the refusal box is answered when a display shows it.
                      RefusalCase{"CopyWithoutVersionFile", Started::kCopyDirectly,
                                  SourcePath::kFixtureRoot, false, true},
                      // Its own folder, TEMP, is taken as the root.
                      RefusalCase{"CopyWithoutSourcePath", Started::kCopyDirectly,
                                  SourcePath::kNone, true, false},
                      RefusalCase{"CopyWithSourcePathElsewhere", Started::kCopyDirectly,
                                  SourcePath::kElsewhere, true, false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// The confirmation is answered No when a display shows it; without one the box
// cannot be shown, which counts as any answer but Yes.
TEST_F(UninstallerTest, AnsweringNoChangesNothing) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());
  const std::vector<std::wstring> rootBefore = ListTree(fixture.root());
  const std::vector<std::wstring> dataBefore = ListTree(fixture.dataDir());

  {
    MessageBoxAnswerer answerer(kProductName, IDNO);
    const ProgramRun run = m_profile.Run(fixture.uninstaller(), L"");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 0u);
    if (HasDisplay()) {
      EXPECT_EQ(answerer.answered(), 1);
    }
  }

  EXPECT_EQ(ListTree(fixture.root()), rootBefore);
  EXPECT_EQ(ListTree(fixture.dataDir()), dataBefore);
  const ProductRecordsState records = ReadProductRecords();
  EXPECT_TRUE(records.productKey && records.uninstallEntry && records.autoRun);
  EXPECT_TRUE(Exists(fixture.desktopShortcut()));
  EXPECT_FALSE(WaitForCopiedUninstaller(m_profile.temp(), 0).found);
  for (const std::wstring& entry : ListTree(m_profile.temp())) {
    EXPECT_FALSE(Utils::EndsWith(entry, L"-copied.exe")) << Utils::WideToUtf8(entry);
  }
  const std::vector<std::wstring> messages = LogMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), L"CUninstallApp::_RunUninstall user abort uninstall process");
  EXPECT_EQ(CountPrefixed(messages, L"CUninstallApp::"), 1);
}

}  // namespace
