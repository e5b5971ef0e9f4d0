// Installs that do not go to plan: a payload damaged inside the installer, and
// installs ended by force part-way and then run again.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "installed_product.h"
#include "registry_sandbox.h"
#include "string_util.h"
#include "unique_resource.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// The payload's packed data with a run of bytes in its middle overwritten:
// the archive still opens, its contents no longer decode.
bool WriteDamagedPayload(const std::wstring& path) {
  std::string archive = ReadWholeFile(TAVIK_PAYLOAD_ARCHIVE);
  if (archive.size() < 1024) return false;
  std::fill(archive.begin() + archive.size() / 3, archive.begin() + archive.size() / 3 + 256,
            '\x5A');
  WriteText(path, archive);
  return true;
}

using BrokenInstall = ProductTest;

TEST_F(BrokenInstall, DamagedPayloadFailsWithTheAntivirusText) {
  const std::wstring installer = m_profile.work() + L"\\copy\\TavikInstaller.exe";
  CreateFolders(m_profile.work() + L"\\copy");
  const std::wstring damaged = m_profile.work() + L"\\damaged.7z";
  ASSERT_TRUE(WriteDamagedPayload(damaged));
  ASSERT_TRUE(InstallerWithPayload(installer, damaged));

  const ProgramRun run = m_profile.Run(installer, L"--command=quiet_install --lang=en");
  ASSERT_TRUE(run.started);
  // The procedure's result -3 is the documented exit code 13.
  EXPECT_EQ(run.exitCode, 13u);
  const std::vector<std::string> lines = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install failed, unzip tavik.zip to '"), 1);
  EXPECT_EQ(CountLinesContaining(
                lines, "InstallUtils::Install failed, Oops, something went wrong. Please try "
                       "closing your antivirus software before installation."),
            1);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install success"), 0);
  // Nothing claims the product is installed.
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(fs::exists(DefaultRoot() + L"\\tavik.ini"));
  // Nor does a payload-sized copy of the archive stay in TEMP.
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\tavik.zip"));
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\raw.zip"));
}

// Payloads that decode but yield no file: an empty 7z archive (its signature
// header naming no further header) and an empty ZIP archive.
TEST_F(BrokenInstall, PayloadWithoutFilesFailsSayingSo) {
  const std::string empty7z =
      std::string("7z\xBC\xAF\x27\x1C\x00\x04\x8D\x9B\xD5\x0F", 12) + std::string(20, '\0');
  const std::string emptyZip = "PK\x05\x06" + std::string(18, '\0');
  int runs = 0;  // the log keeps every run's lines
  for (const auto& [name, archive] : {std::pair<const wchar_t*, std::string>{L"empty.7z", empty7z},
                                      {L"empty.zip", emptyZip}}) {
    ++runs;
    const std::wstring folder = m_profile.work() + L"\\" + name;
    CreateFolders(folder);
    WriteText(folder + L"\\payload", archive);
    const std::wstring installer = folder + L"\\TavikInstaller.exe";
    ASSERT_TRUE(InstallerWithPayload(installer, folder + L"\\payload"));

    const ProgramRun run = m_profile.Run(installer, L"--command=quiet_install --lang=en");
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.exitCode, 13u) << Utils::WideToUtf8(name);
    const std::vector<std::string> lines = InstallerLog(m_profile);
    EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install failed, the payload holds no files"),
              runs)
        << Utils::WideToUtf8(name);
    EXPECT_EQ(CountLinesContaining(lines, "MoveFileExW"), 0) << Utils::WideToUtf8(name);
    EXPECT_FALSE(fs::exists(DefaultRoot() + L"\\tavik.ini"));
    EXPECT_FALSE(fs::exists(DefaultRoot() + L"\\app"));
  }
}

// An install ended by force once its log shows a step, then run again.
class KilledInstall : public ProductTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::wstring LogPath() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sdk_storage\\log\\Qorvane3.0-installer.log";
  }
};

TEST_P(KilledInstall, RunAgainEndsInACleanInstallation) {
  // The user's own data, which no install may touch.
  const std::wstring userFile = m_profile.roaming() + L"\\" + kDataDir + L"\\settings.json";
  WriteText(userFile, "{\"theme\": \"dark\"}");

  const std::string step = std::string("InstallUtils::Install ") + GetParam();
  {
    RunningProgram installer =
        m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install");
    ASSERT_TRUE(installer.started());
    // Poll the log (written a line at a time) and end the process at the step.
    bool reached = false;
    while (!installer.Wait(1)) {
      if (CountLinesContaining(ReadLogLines(LogPath()), step) > 0) {
        const Utils::UniqueHandle process(
            ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, installer.processId()));
        reached = process && ::TerminateProcess(process.get(), 9);
        if (reached) ::WaitForSingleObject(process.get(), 10000);
        break;
      }
    }
    if (!reached) std::printf("the install ended before it could be stopped at '%s'\n", step.c_str());
  }

  ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install").exitCode,
            0u);
  const std::wstring root = DefaultRoot();
  EXPECT_EQ(ListTree(root), InstalledRootTree(ListTree(SamplePayloadDir())));
  EXPECT_EQ(ReadWholeFile(root + L"\\tavik.ini"), "app");
  EXPECT_EQ(ReadWholeFile(root + L"\\app\\manifest.json"),
            ReadWholeFile(SamplePayloadDir() + L"\\manifest.json"));
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"Version").text, L"4.9.5");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").text,
            root + L"\\uninstall.exe");
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());
  EXPECT_TRUE(fs::exists(DesktopShortcut()));
  EXPECT_EQ(ReadWholeFile(userFile), "{\"theme\": \"dark\"}");
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\tavik.zip"));
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\raw.zip"));
}

// Steps across the procedure: before anything is written, with the archives
// released, while extracting, with the programs placed, while writing records.
INSTANTIATE_TEST_SUITE_P(Steps, KilledInstall,
                         ::testing::Values("progress 3,", "progress 15,", "progress 20,",
                                           "progress 92,", "progress 96,", "progress 98,"));

}  // namespace
}  // namespace lifecycle
