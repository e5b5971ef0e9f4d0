// The quiet uninstaller's hand-over to its copy in TEMP, run as a deployment
// script runs it: it ends with the copy's result, waits for the copy only up to
// its bound, and what it moved out of the install root does not stay in TEMP.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/path_util.h"
#include "base/string_util.h"
#include "copy_handover.h"
#include "message_box_answerer.h"
#include "product_fixture.h"
#include "program_runner.h"
#include "uninstaller_run.h"

namespace fs = std::filesystem;

namespace {

bool HasDisplay() { return !Utils::GetEnv(L"DISPLAY").empty(); }

// TEMP's entries outside the uninstaller's log folder.
std::vector<std::wstring> TempEntriesBesideTheLog(const std::wstring& temp) {
  std::vector<std::wstring> entries = ListTree(temp);
  const std::wstring logFolder = kDataDirName;
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const std::wstring& entry) {
                                 return entry == logFolder ||
                                        Utils::StartsWith(entry, logFolder + L"\\");
                               }),
                entries.end());
  return entries;
}

int CountPrefixed(const std::vector<std::wstring>& messages, const std::wstring& prefix) {
  return static_cast<int>(std::count_if(
      messages.begin(), messages.end(),
      [&](const std::wstring& message) { return Utils::StartsWith(message, prefix); }));
}

class QuietHandover : public ::testing::Test {
 protected:
  void SetUp() override { RemoveProductRecords(); }
  void TearDown() override { RemoveProductRecords(); }

  TestUserProfile m_profile{L"handover"};
};

// The only file left in TEMP is the copy, which cannot delete itself while it
// runs and goes at the next restart; the installed program's moved file is
// gone without waiting for a restart.
TEST_F(QuietHandover, CompletedUninstallLeavesOnlyTheRunningCopysFile) {
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());

  unsigned long exitCode = 0;
  const CopiedRun copy = RunQuietUninstaller(m_profile, fixture.uninstaller(), &exitCode);
  ASSERT_TRUE(copy.found);
  ASSERT_TRUE(copy.ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(fs::exists(fixture.root()));

  EXPECT_EQ(TempEntriesBesideTheLog(m_profile.temp()),
            std::vector<std::wstring>{Utils::GetFileName(copy.path, true)});
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
  EXPECT_FALSE(TakePendingRestartDeletion(MovedInstalledProgram(copy.path)));
  const std::vector<std::wstring> messages =
      ReadLogMessages(UninstallerLogPath(m_profile.temp()));
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::ReleaseInstalledProgram"), 0);
  EXPECT_EQ(CountPrefixed(messages, L"UninstallUtils::CopyHandover"), 0);
}

// The copy is held at its start (its wait box stays open) past the installed
// program's bound, shortened for the test: the installed program ends with 11,
// "result unknown", and the copy, once let go, still removes the installation
// and the moved file.
TEST_F(QuietHandover, WaitPastItsBoundEnds11AndTheCopyStillCleansUp) {
  if (!HasDisplay()) {
    GTEST_SKIP() << "Wine without an X display shows no wait box, so the copy cannot be held";
  }
  ProductFixture fixture(m_profile, m_profile.local() + L"\\Qorvane3.0");
  ASSERT_TRUE(fixture.ok());

  // Lets the installed program past its own wait box only.
  std::optional<ProgramBoxAnswerer> installedBoxes(std::in_place, fixture.uninstaller());
  RunningProgram installed =
      m_profile.Start(fixture.uninstaller(), L"--quiet --wait_debug --copy_wait_ms=1000");
  ASSERT_TRUE(installed.started());
  ASSERT_TRUE(installed.Wait(60000)) << "the installed program did not end at its bound";
  installedBoxes.reset();
  EXPECT_EQ(installed.exitCode(), 11u);
  EXPECT_TRUE(fs::exists(fixture / L"tavik.ini")) << "the held copy removed nothing yet";
  const std::vector<std::wstring> messages =
      ReadLogMessages(UninstallerLogPath(m_profile.temp()));
  EXPECT_EQ(CountPrefixed(messages, L"CUninstallApp::_RunUninstall, copy's result unknown after "
                                    L"1000 ms"),
            1);

  const CopiedRun held = WaitForCopiedUninstaller(m_profile.temp(), 0);
  ASSERT_TRUE(held.found) << "no copy runs in TEMP";
  CopiedRun copy;
  {
    ProgramBoxAnswerer copyBoxes(held.path);
    copy = WaitForCopiedUninstaller(m_profile.temp(), 60000);
  }
  ASSERT_TRUE(copy.ended);
  EXPECT_FALSE(fs::exists(fixture.root()));
  EXPECT_FALSE(fs::exists(MovedInstalledProgram(copy.path)));
  EXPECT_FALSE(TakePendingRestartDeletion(MovedInstalledProgram(copy.path)));
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
}

// The bound comes only from the built-in default unless an option shortens it.
TEST(CopyWaitBound, OnlyShortensTheDefault) {
  const struct {
    const wchar_t* option;
    DWORD bound;
  } cases[] = {
      {L"", UninstallUtils::kCopyWaitMs},
      {L"1000", 1000},
      {L"0", 0},
      {L"600000", UninstallUtils::kCopyWaitMs},
      {L"999999999", UninstallUtils::kCopyWaitMs},
      {L"9999999999999", UninstallUtils::kCopyWaitMs},
      {L"-5", UninstallUtils::kCopyWaitMs},
      {L"10s", UninstallUtils::kCopyWaitMs},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UninstallUtils::CopyWaitBound(c.option), c.bound) << Utils::WideToUtf8(c.option);
  }
}

}  // namespace
