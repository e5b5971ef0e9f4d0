// Finding the install root: the product key, the default under
// %LOCALAPPDATA%, and older editions' roots and names. HKEY_CURRENT_USER is
// redirected into a sandbox key and the user's folders into a test folder.
#include <gtest/gtest.h>

#include <windows.h>

#include <regex>

#include "base/path_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "install/delete_data_task.h"
#include "install/install_root.h"
#include "layout_fixture.h"
#include "log_capture.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"
#include "scoped_env.h"

namespace {

class InstallRoots : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps gtest from running the test body, so no test writes to the
  // user's real registry key when the redirection fails.
  void SetUp() override {
    ASSERT_TRUE(m_hive.ok()) << "HKEY_CURRENT_USER cannot be redirected";
    Utils::EnsureDirectory(local(), false);
    Utils::EnsureDirectory(roaming(), false);
  }
  std::wstring local() const { return m_dir / L"Local"; }
  std::wstring roaming() const { return m_dir / L"Roaming"; }
  // Sets InstallDir in a key below HKEY_CURRENT_USER, replacing an earlier value. A failed ASSERT
  // here leaves only this helper; the calling test goes on.
  void Register(const std::wstring& key, const std::wstring& installDir) {
    ASSERT_TRUE(Utils::RegWriteString(HKEY_CURRENT_USER, key, L"InstallDir", installDir));
  }

  ScopedUserHive m_hive{L"roots"};
  ScopedTempDir m_dir{L"roots"};
  // Members are constructed in the order they are declared, and local() and roaming() read m_dir,
  // so the temp folder has to stay above both variables.
  ScopedEnv m_local{L"LOCALAPPDATA", local().c_str()};
  ScopedEnv m_roaming{L"APPDATA", roaming().c_str()};
  CProductConfig m_config = TestConfig();
};

TEST_F(InstallRoots, RegisteredRootGetsASeparatorAndCanBeValidated) {
  EXPECT_EQ(Utils::GetRegisteredInstallDir(m_config, false), L"");
  const std::wstring root = m_dir / L"Custom Place";
  Register(L"Software\\Mirelo-qorvane", root);
  // The value was stored without a trailing backslash and comes back with one; the last check
  // stores it with one and expects no second.
  EXPECT_EQ(Utils::GetRegisteredInstallDir(m_config, false), root + L"\\");
  EXPECT_EQ(Utils::GetRegisteredInstallDir(m_config, true), L"");  // not an install root yet
  MakeInstallRoot(root, L"app");
  EXPECT_EQ(Utils::GetRegisteredInstallDir(m_config, true), root + L"\\");
  Register(L"Software\\Mirelo-qorvane", root + L"\\");
  EXPECT_EQ(Utils::GetRegisteredInstallDir(m_config, true), root + L"\\");
}

TEST_F(InstallRoots, InstallDirFallsBackToTheDefaultWithoutCreatingIt) {
  const std::wstring fallback = local() + L"\\Qorvane3.0\\";
  EXPECT_EQ(Utils::GetInstallDir(m_config), fallback);
  // The registered folder was never made, so GetInstallDir passes over it and answers with the
  // default again.
  Register(L"Software\\Mirelo-qorvane", m_dir / L"gone");
  EXPECT_EQ(Utils::GetInstallDir(m_config), fallback);
  // Neither lookup above may leave the default folder behind.
  EXPECT_FALSE(Utils::PathExists(fallback));
  const std::wstring root = m_dir / L"Custom";
  MakeInstallRoot(root, L"app");
  Register(L"Software\\Mirelo-qorvane", root);
  EXPECT_EQ(Utils::GetInstallDir(m_config), root + L"\\");
}

// The "-oversea" names need both conditions. The name is matched by case ("tavik" with a beta
// version gives plain Tavik), the version is not ("BETA" and "beta.3" both count).
TEST_F(InstallRoots, LegacyNamesFollowTheEnglishNameAndBetaVersions) {
  const struct {
    const wchar_t* name;
    const wchar_t* version;
    const wchar_t* exe;
    const wchar_t* folder;
  } cases[] = {
      {L"Tavik", L"5.0.0-BETA", L"Tavik-oversea.exe", L"Tavik-oversea"},
      {L"Tavik Suite", L"4.9.5-beta.3", L"Tavik-oversea.exe", L"Tavik-oversea"},
      {L"Tavik", L"5.0.0", L"Tavik.exe", L"Tavik"},
      {L"tavik", L"5.0.0-beta", L"Tavik.exe", L"Tavik"},
      {L"Qorvane3.0", L"5.0.0-beta", L"Tavik.exe", L"Tavik"},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, so that no name or version carries over to the next.
    CProductConfig config = m_config;
    config.m_productNameEn = c.name;
    config.m_productVersion = c.version;
    EXPECT_EQ(Utils::GetLegacyMainExeName(config), c.exe) << c.name << L" " << c.version;
    // Without validation the path is only put together: none of these folders exists.
    EXPECT_EQ(Utils::GetLegacyInstallDir(config, false), local() + L"\\" + c.folder + L"\\")
        << c.name << L" " << c.version;
  }
}

TEST_F(InstallRoots, LegacyInstallDirValidation) {
  EXPECT_EQ(Utils::GetLegacyInstallDir(m_config, true), L"");
  // The validating call must not create the folder it looks for.
  EXPECT_FALSE(Utils::PathExists(local() + L"\\Tavik"));
  MakeInstallRoot(local() + L"\\Tavik", L"4.9.5");
  EXPECT_EQ(Utils::GetLegacyInstallDir(m_config, true), local() + L"\\Tavik\\");
}

TEST_F(InstallRoots, LegacyRegisteredDirIsReturnedAsStored) {
  EXPECT_EQ(Utils::GetLegacyRegisteredInstallDir(false), L"");
  Register(L"Software\\Tavik", L"");
  // An empty stored value gives the same answer as a missing key.
  EXPECT_EQ(Utils::GetLegacyRegisteredInstallDir(false), L"");
  const std::wstring missing = m_dir / L"old-root";
  Register(L"Software\\Tavik", missing);
  // No separator is added here, unlike GetRegisteredInstallDir, so callers that append a file name
  // must add their own.
  EXPECT_EQ(Utils::GetLegacyRegisteredInstallDir(false), missing);
  EXPECT_EQ(Utils::GetLegacyRegisteredInstallDir(true), L"");
  // An existing directory is enough for this validation, even an empty one.
  Utils::EnsureDirectory(missing, false);
  EXPECT_EQ(Utils::GetLegacyRegisteredInstallDir(true), missing);
}

TEST_F(InstallRoots, DeleteDataTaskMarksTheOldDataDirectory) {
  const std::wstring root = m_dir / L"root";
  const std::wstring oldData = roaming() + L"\\Tavik-ka-qorvane";
  const std::wstring marker = oldData + L"\\delete_electron_data.task";
  // The task does not create this directory, so without it there would be no marker to read.
  Utils::EnsureDirectory(oldData, false);
  MakeInstallRoot(root, L"4.9.5");

  LogCapture log;
  Utils::CreateDeleteDataTask(m_config, root);
  const std::string content = ReadWholeFile(marker);
  // regex_match has to cover the whole content, so even a line break after the milliseconds would
  // fail.
  EXPECT_TRUE(std::regex_match(content, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
      << content;
  // The message spells the task with hyphens while the file name has underscores; the path at its
  // end is the real one.
  EXPECT_EQ(log.Count("INFO", L"Create delete-electron-data.task, path=" + marker), 1);
}

TEST_F(InstallRoots, DeleteDataTaskIsNotWrittenWithoutAChange) {
  const std::wstring root = m_dir / L"root";
  const std::wstring oldData = roaming() + L"\\Tavik-ka-qorvane";
  const std::wstring marker = oldData + L"\\delete_electron_data.task";
  // The directory exists, so a missing marker below means that the task chose not to write it, not
  // that it had nowhere to put it.
  Utils::EnsureDirectory(oldData, false);
  Utils::EnsureDirectory(root, false);

  // Each row takes away one reason for the marker: no old version is known, the version directory
  // stays the same, or the data directory does. The upper-case values show that both names compare
  // without regard to case.
  const struct {
    const char* versionFile;  // null: no version file
    const wchar_t* dataDir;
  } cases[] = {
      {nullptr, L"TavikShell-ka-qorvane"},
      {"", L"TavikShell-ka-qorvane"},
      {"APP", L"TavikShell-ka-qorvane"},   // already the version directory name
      {"4.9.5", L"TAVIK-KA-QORVANE"},      // the data directory does not change
  };
  LogCapture log;
  for (const auto& c : cases) {
    ::DeleteFileW((root + L"\\tavik.ini").c_str());
    // The file of the previous row is gone by now, so a null row really runs without one.
    if (c.versionFile) {
      ASSERT_TRUE(WriteTestFile(root + L"\\tavik.ini", c.versionFile));
    }
    CProductConfig config = m_config;
    config.m_dataDirName = c.dataDir;
    Utils::CreateDeleteDataTask(config, root);
    EXPECT_FALSE(Utils::PathExists(marker)) << (c.versionFile ? c.versionFile : "(none)");
  }
  // One capture spans all rows: a skipped task must not log either.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(InstallRoots, DeleteDataTaskLogsEvenWhenTheOldDataDirectoryIsMissing) {
  const std::wstring root = m_dir / L"root";
  MakeInstallRoot(root, L"4.9.5");
  const std::wstring marker = roaming() + L"\\Tavik-ka-qorvane\\delete_electron_data.task";
  LogCapture log;
  Utils::CreateDeleteDataTask(m_config, root);
  EXPECT_FALSE(Utils::PathExists(roaming() + L"\\Tavik-ka-qorvane"));
  // The line appears although no file was written, so it is no proof that the marker exists.
  EXPECT_EQ(log.Count("INFO", L"Create delete-electron-data.task, path=" + marker), 1);
}

}  // namespace
