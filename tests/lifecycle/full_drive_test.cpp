// Installs onto a real small drive: one that cannot hold the payload is
// refused before anything changes, with both figures in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "installed_product.h"
#include "registry_sandbox.h"
#include "small_drive.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// Runs the installer against a 32 MiB drive of its own, then fills that drive so the payload no
// longer fits. Each test checks the exit code, the log and what is left on the drive. Filling has
// to come before the run that should fail and, in the update test, after the first install, which
// needs the room.
constexpr unsigned long kNotEnoughSpace = 19;

class FullDrive : public ProductTest {
 protected:
  FullDrive() : m_drive(32u << 20) {}
  void SetUp() override {
    ProductTest::SetUp();
    // A machine that cannot provide the drive skips the test, and a skip in SetUp keeps the body
    // from running.
    if (!m_drive.ready()) GTEST_SKIP() << m_drive.whyNotReady();
  }
  std::wstring Root() const { return m_drive.root() + L"Q"; }
  ProgramRun InstallToDrive() { return Installer(L"--command=quiet_install --target_dir=" + Root()); }
  int LinesContaining(const std::string& text) const {
    return CountLinesContaining(InstallerLog(m_profile), text);
  }

  SmallDrive m_drive;
};

TEST_F(FullDrive, FreshInstallThatDoesNotFitChangesNothing) {
  // 512u << 10 leaves 524,288 bytes, or 512 KiB, of the drive's 32 MiB.
  ASSERT_TRUE(m_drive.FillLeaving(512u << 10));
  EXPECT_EQ(InstallToDrive().exitCode, kNotEnoughSpace);
  EXPECT_EQ(LinesContaining("InstallUtils::Install failed, not enough space for '"), 1);
  EXPECT_EQ(LinesContaining(" bytes free, "), 1);
  EXPECT_EQ(LinesContaining(" bytes needed"), 1);
  EXPECT_TRUE(!fs::exists(Root()) || fs::is_empty(Root()));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
}

// The drive holds the installed version but not a second copy beside it.
TEST_F(FullDrive, UpdateThatDoesNotFitLeavesTheInstalledVersion) {
  ASSERT_EQ(InstallToDrive().exitCode, 0u);
  // Checked against the complete tree first, so the later comparison cannot pass on a broken first
  // install.
  const std::vector<std::wstring> installed = ListTree(Root());
  ASSERT_EQ(installed, InstalledRootTree(ListTree(SamplePayloadDir())));
  ASSERT_TRUE(m_drive.FillLeaving(512u << 10));

  EXPECT_EQ(InstallToDrive().exitCode, kNotEnoughSpace);
  EXPECT_EQ(LinesContaining("InstallUtils::Install failed, not enough space for '"), 1);
  EXPECT_EQ(ListTree(Root()), installed);
  EXPECT_EQ(ReadWholeFile(Root() + L"\\tavik.ini"), "app");
}

}  // namespace
}  // namespace lifecycle
