// One run at a time changes an installation: quiet installs started together,
// an uninstall started during an install, and every changing run while
// another holds the product's install lock.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/string_util.h"
#include "install/install_lock.h"
#include "installed_product.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kAnotherInstallRunning = 1618;

class OneInstallAtATime : public ProductTest {
 protected:
  std::wstring Root() const { return DefaultRoot(); }
  std::vector<std::wstring> CompleteTree() const {
    return InstalledRootTree(ListTree(SamplePayloadDir()));
  }
  std::wstring LaunchesPath() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
  }
  // The installed launcher starts the application: true when it recorded its start.
  bool Starts() {
    const size_t known = WaitForLaunches(LaunchesPath(), 0).size();
    const ProgramRun run = m_profile.Run(Root() + L"\\" + kExeName, L"--sample_exit_after=100");
    EXPECT_EQ(run.exitCode, 0u);
    return WaitForLaunches(LaunchesPath(), 20000, known).size() == known + 1;
  }
  int LinesContaining(const std::string& text) const {
    return CountLinesContaining(InstallerLog(m_profile), text);
  }
};

TEST_F(OneInstallAtATime, EveryChangingRunStandsBackWhileTheLockIsHeld) {
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  // A parked old version that the launcher's tidy-up removes.
  const std::wstring parked = Root() + L"\\app.todelete-1";
  fs::copy(Root() + L"\\app", parked, fs::copy_options::recursive);
  const std::vector<std::wstring> before = ListTree(Root());

  Utils::CInstallLock held;
  ASSERT_EQ(held.Acquire(kProductInfoKey, 0, L"test"), Utils::CInstallLock::Outcome::kAcquired);

  // The quiet install says "try again later" and changes nothing.
  EXPECT_EQ(Installer(L"--command=quiet_install").exitCode, kAnotherInstallRunning);
  EXPECT_EQ(LinesContaining("InstallUtils::Install failed, another install of the product is "
                            "running"),
            1);
  EXPECT_EQ(ListTree(Root()), before);

  // So does the quiet uninstall; its program goes back into place.
  const ProgramRun uninstall = m_profile.Run(Root() + L"\\uninstall.exe", L"--quiet");
  EXPECT_EQ(uninstall.exitCode, kAnotherInstallRunning);
  EXPECT_EQ(ListTree(Root()), before);
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());

  // The launcher starts the application at once and leaves the root alone.
  EXPECT_TRUE(Starts());
  EXPECT_TRUE(fs::exists(parked));

  held.Release();
  EXPECT_TRUE(Starts());
  EXPECT_FALSE(fs::exists(parked)) << "the tidy-up runs once the lock is free";
}

// Started together or a little apart, two installs end in one complete
// installation that starts; each says whether it did the work (0) or stood
// back (1618).
TEST_F(OneInstallAtATime, TwoQuietInstallsStartedTogether) {
  for (const DWORD offsetMs : {0ul, 150ul, 600ul}) {
    SCOPED_TRACE(offsetMs);
    std::error_code ignored;
    fs::remove_all(Root(), ignored);
    RunningProgram first =
        m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install");
    ::Sleep(offsetMs);
    RunningProgram second =
        m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install");
    ASSERT_TRUE(first.started() && second.started());
    ASSERT_TRUE(first.Wait(120000));
    ASSERT_TRUE(second.Wait(120000));
    int worked = 0;
    int stoodBack = 0;
    for (const RunningProgram* run : {&first, &second}) {
      if (run->exitCode() == 0) ++worked;
      if (run->exitCode() == kAnotherInstallRunning) ++stoodBack;
    }
    EXPECT_EQ(worked + stoodBack, 2) << first.exitCode() << " " << second.exitCode();
    EXPECT_GE(worked, 1);
    EXPECT_EQ(ListTree(Root()), CompleteTree());
    EXPECT_EQ(ReadWholeFile(Root() + L"\\tavik.ini"), "app");
    EXPECT_TRUE(Starts());
  }
}

// An uninstall started while an update runs removes either nothing or the
// whole, complete installation; never a half-made one.
TEST_F(OneInstallAtATime, UninstallDuringAnInstallLeavesNoHalfInstallation) {
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  RunningProgram update =
      m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install");
  RunningProgram uninstall = m_profile.Start(Root() + L"\\uninstall.exe", L"--quiet");
  ASSERT_TRUE(update.started() && uninstall.started());
  ASSERT_TRUE(update.Wait(120000));
  ASSERT_TRUE(uninstall.Wait(120000));
  std::string failures;
  for (const std::string& line : InstallerLog(m_profile)) {
    if (line.find("failed") != std::string::npos) failures += line + "\n";
  }
  EXPECT_TRUE(update.exitCode() == 0 || update.exitCode() == kAnotherInstallRunning)
      << update.exitCode() << "\n" << failures;
  EXPECT_TRUE(uninstall.exitCode() == 0 || uninstall.exitCode() == kAnotherInstallRunning)
      << uninstall.exitCode();
  const std::vector<std::wstring> tree = ListTree(Root());
  const bool removed = !fs::exists(Root() + L"\\tavik.ini") && !fs::exists(Root() + L"\\app");
  EXPECT_TRUE(removed || tree == CompleteTree())
      << "update " << update.exitCode() << ", uninstall " << uninstall.exitCode() << ", "
      << tree.size() << " entries left";
}

}  // namespace
}  // namespace lifecycle
