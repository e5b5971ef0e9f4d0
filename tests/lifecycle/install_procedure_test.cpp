// The install procedure called in-process with the choices only the install
// window makes: reusing a version directory an earlier run unpacked, and
// leaving out every optional record. The test program carries the installer's
// own resources (payload, icon archive, launcher, uninstaller, documents).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/string_util.h"
#include "in_process_installer.h"
#include "installed_product.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"
#include "progress_recorder.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// The procedure run in this process, its reports kept.
class InstallProcedure : public InProcessInstaller {
 protected:
  // Runs the procedure, keeping every report.
  int Install(const CInstallConfig& config) {
    return InstallUtils::Install(MakeInstallRequest(*g_app, config), m_progress.callback());
  }
  std::vector<int> Progress() const {
    std::vector<int> values;
    for (const ProgressReport& report : m_progress.reports) values.push_back(report.first);
    return values;
  }
  std::vector<std::string> Log() const { return InstallerLog(m_profile); }

  ProgressRecorder m_progress;
};

TEST_F(InstallProcedure, ReusesTheUnzippedVersionDirectoryInsteadOfExtracting) {
  const std::wstring root = m_profile.local() + L"\\Reused";
  const std::wstring unzipped = root + L"\\4.9.5";
  CreateFolders(root);
  fs::copy(SamplePayloadDir(), unzipped, fs::copy_options::recursive);
  CInstallConfig config;
  config.m_installDir = root;
  config.m_useUnzippedDir = true;

  ASSERT_EQ(Install(config), InstallUtils::kInstallOk);
  EXPECT_EQ(ReadWholeFile(root + L"\\tavik.ini"), "4.9.5");
  EXPECT_EQ(ListTree(unzipped), ListTree(SamplePayloadDir()));
  EXPECT_FALSE(fs::exists(root + L"\\app"));
  // The bar moves from 20 to 90 in steps of two without any extraction.
  std::vector<int> simulated;
  for (int value = 20; value <= 90; value += 2) simulated.push_back(value);
  const std::vector<int> progress = Progress();
  EXPECT_NE(std::search(progress.begin(), progress.end(), simulated.begin(), simulated.end()),
            progress.end());
  EXPECT_EQ(progress.back(), 100);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install, found unzipped version dir '"), 1);
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install unzip '"), 0);
}

TEST_F(InstallProcedure, MissingUnzippedDirectoryFallsBackToExtracting) {
  const std::wstring root = m_profile.local() + L"\\Fresh";
  CInstallConfig config;
  config.m_installDir = root;
  config.m_useUnzippedDir = true;

  ASSERT_EQ(Install(config), InstallUtils::kInstallOk);
  EXPECT_EQ(ReadWholeFile(root + L"\\tavik.ini"), "app");
  EXPECT_EQ(ListTree(root + L"\\app"), ListTree(SamplePayloadDir()));
  EXPECT_FALSE(fs::exists(root + L"\\4.9.5"));
  const std::vector<std::string> log = Log();
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install, version dir '"), 1);
  EXPECT_EQ(CountLinesContaining(log, "' not exist, will unzip new"), 1);
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install unzip '"), 1);
}

TEST_F(InstallProcedure, WithEveryOptionClearedOnlyTheProductKeyIsWritten) {
  const std::wstring root = m_profile.local() + L"\\Bare";
  CInstallConfig config;
  config.m_installDir = root;
  config.m_createStartMenuShortcut = false;
  config.m_createDesktopShortcut = false;
  config.m_addUninstallEntry = false;
  config.m_autoRun = false;

  ASSERT_EQ(Install(config), InstallUtils::kInstallOk);
  EXPECT_EQ(ReadWholeFile(root + L"\\tavik.ini"), "app");
  EXPECT_TRUE(fs::exists(root + L"\\" + kExeName));
  EXPECT_TRUE(fs::exists(root + L"\\uninstall.exe"));
  // The root as it was chosen (readers add the separator).
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").text, root);
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_FALSE(fs::exists(m_profile.roaming() +
                          L"\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk"));
  EXPECT_EQ(Progress().back(), 100);
}

}  // namespace
}  // namespace lifecycle
