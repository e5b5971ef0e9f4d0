// An update whose installed version directory is held by another process:
// Windows will not rename a directory while a file in it is open without
// delete sharing, Wine renames it all the same. A seam makes the park fail
// as Windows would; a file held open for real shows that under Wine nothing
// is lost either.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "in_process_installer.h"
#include "installed_product.h"
#include "procedure/install_config.h"
#include "procedure/install_procedure.h"
#include "procedure/version_swap.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// How many park attempts fail as a held directory fails on Windows.
int g_heldAttempts = 0;

bool HeldPark(const std::wstring& from, const std::wstring& to) {
  if (g_heldAttempts > 0) {
    --g_heldAttempts;
    ::SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

class HeldVersion : public InProcessInstaller {
 protected:
  void SetUp() override {
    InProcessInstaller::SetUp();
    m_config.m_installDir = Root();
    ASSERT_EQ(InstallUtils::Install(MakeInstallRequest(*g_app, m_config), nullptr),
              InstallUtils::kInstallOk);
    // Recognises the installed version after the update.
    WriteText(Root() + L"\\app\\installed-before.txt", "old");
    InstallUtils::SetParkRenameForTesting(HeldPark);
  }
  void TearDown() override {
    InstallUtils::SetParkRenameForTesting(nullptr);
    g_heldAttempts = 0;
    InProcessInstaller::TearDown();
  }

  std::wstring Root() const { return m_profile.local() + L"\\Held"; }
  std::string VersionFile() const { return ReadWholeFile(Root() + L"\\tavik.ini"); }
  std::vector<std::string> Log() const { return InstallerLog(m_profile); }

  // Starts the product through the installed launcher and returns the
  // executable the application was started as (empty when it did not start).
  std::wstring LaunchedExe() {
    const std::wstring launches =
        m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
    const size_t known = WaitForLaunches(launches, 0).size();
    const ProgramRun run = m_profile.Run(Root() + L"\\" + kExeName, L"--sample_exit_after=1");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<std::wstring> records = WaitForLaunches(launches, 20000, known);
    if (records.size() != known + 1) return std::wstring();
    const DWORD pid = static_cast<DWORD>(std::stoul(RecordValue(records.back(), L"pid")));
    EXPECT_TRUE(ProcessEnds(pid, 20000));
    return RecordValue(records.back(), L"exe");
  }

  std::vector<std::wstring> RootDirectories() const {
    std::vector<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(Root())) {
      if (entry.is_directory()) names.push_back(entry.path().filename().wstring());
    }
    return names;
  }

  CInstallConfig m_config;
};

TEST_F(HeldVersion, ABriefHoldIsWaitedFor) {
  g_heldAttempts = 2;
  ASSERT_EQ(InstallUtils::Install(MakeInstallRequest(*g_app, m_config), nullptr),
            InstallUtils::kInstallOk);
  EXPECT_EQ(VersionFile(), "app");
  EXPECT_EQ(ListTree(Root() + L"\\app"), ListTree(SamplePayloadDir()));
  EXPECT_EQ(RootDirectories(), std::vector<std::wstring>{L"app"});
  EXPECT_EQ(CountLinesContaining(Log(), "the directory is in use, trying again"), 1);
  EXPECT_EQ(CountLinesContaining(Log(), "stays in use"), 0);
}

// The new version goes beside the held one and the version file names it;
// the launcher starts it, and once the old directory is free it moves the
// new version into the usual place and deletes the old one.
TEST_F(HeldVersion, AHeldVersionStaysAndTheNewOneGoesBesideIt) {
  g_heldAttempts = 1000;
  ASSERT_EQ(InstallUtils::Install(MakeInstallRequest(*g_app, m_config), nullptr),
            InstallUtils::kInstallOk);
  const std::string beside = VersionFile();
  ASSERT_EQ(beside.rfind("app-", 0), 0u) << beside;
  const std::wstring besideDir = Root() + L"\\" + std::wstring(beside.begin(), beside.end());
  EXPECT_EQ(ListTree(besideDir), ListTree(SamplePayloadDir()));
  EXPECT_EQ(ReadWholeFile(Root() + L"\\app\\installed-before.txt"), "old");
  EXPECT_EQ(CountLinesContaining(Log(), "stays in use, error=32, the new version goes to '"), 1);

  InstallUtils::SetParkRenameForTesting(nullptr);
  EXPECT_EQ(LaunchedExe(), Root() + L"\\app\\" + kExeName);
  EXPECT_EQ(VersionFile(), "app");
  EXPECT_EQ(ListTree(Root() + L"\\app"), ListTree(SamplePayloadDir()));
  EXPECT_EQ(RootDirectories(), std::vector<std::wstring>{L"app"});
}

// A file of the installed version held open without delete sharing: the
// update completes, the held file's data stays readable, and once it is
// closed the launcher's tidy-up removes what is left of the old version.
TEST_F(HeldVersion, AFileHeldOpenLosesNeitherVersion) {
  InstallUtils::SetParkRenameForTesting(nullptr);
  const std::wstring held = Root() + L"\\app\\installed-before.txt";
  Utils::UniqueHandle file(::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  ASSERT_EQ(InstallUtils::Install(MakeInstallRequest(*g_app, m_config), nullptr),
            InstallUtils::kInstallOk);
  const std::string current = VersionFile();
  const std::wstring currentDir = Root() + L"\\" + std::wstring(current.begin(), current.end());
  EXPECT_EQ(ListTree(currentDir), ListTree(SamplePayloadDir()));
  char data[8] = {};
  DWORD read = 0;
  ASSERT_TRUE(::ReadFile(file.get(), data, sizeof(data), &read, nullptr));
  EXPECT_EQ(std::string(data, read), "old");

  file.reset();
  EXPECT_EQ(LaunchedExe(), Root() + L"\\app\\" + kExeName);
  EXPECT_EQ(RootDirectories(), std::vector<std::wstring>{L"app"});
  EXPECT_EQ(ListTree(Root() + L"\\app"), ListTree(SamplePayloadDir()));
}

}  // namespace
}  // namespace lifecycle
