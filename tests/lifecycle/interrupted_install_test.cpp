// Installs that do not go to plan: a payload damaged inside the installer, and
// installs ended by force part-way and then run again.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/string_util.h"
#include "base/unique_resource.h"
#include "installed_product.h"
#include "registry_sandbox.h"
#include "uninstaller_run.h"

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

// The first process found whose parent is parentId (0 when none).
DWORD ChildProcessOf(DWORD parentId) {
  const Utils::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  if (!snapshot || !::Process32FirstW(snapshot.get(), &entry)) return 0;
  do {
    if (entry.th32ParentProcessID == parentId) return entry.th32ProcessID;
  } while (::Process32NextW(snapshot.get(), &entry));
  return 0;
}

// Ends the process victimId names (program itself when it names none) by
// force as soon as the log at logPath shows step one time more than it did
// before; says so when program ended before that.
void EndAtStep(RunningProgram& program, const std::wstring& logPath, const std::string& step,
               const std::function<DWORD()>& victimId = {}) {
  const int before = CountLinesContaining(ReadLogLines(logPath), step);
  while (!program.Wait(1)) {
    if (CountLinesContaining(ReadLogLines(logPath), step) > before) {
      const DWORD victim = victimId ? victimId() : program.processId();
      const Utils::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, victim));
      if (process && ::TerminateProcess(process.get(), 9)) {
        ::WaitForSingleObject(process.get(), 10000);
        return;
      }
      break;
    }
  }
  std::printf("the run ended before it could be stopped at '%s'\n", step.c_str());
}

// An install ended by force once its log shows a step, then run again.
class KilledInstall : public ProductTest, public ::testing::WithParamInterface<const char*> {
 protected:
  std::wstring LogPath() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sdk_storage\\log\\Qorvane3.0-installer.log";
  }
  RunningProgram StartInstall() const {
    return m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install");
  }
  // The install the next run makes must be complete and the only one there.
  void ExpectCleanInstallation() const {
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
    EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\tavik.zip"));
    EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\raw.zip"));
  }
};

TEST_P(KilledInstall, RunAgainEndsInACleanInstallation) {
  // The user's own data, which no install may touch.
  const std::wstring userFile = m_profile.roaming() + L"\\" + kDataDir + L"\\settings.json";
  WriteText(userFile, "{\"theme\": \"dark\"}");

  {
    RunningProgram installer = StartInstall();
    ASSERT_TRUE(installer.started());
    EndAtStep(installer, LogPath(), std::string("InstallUtils::Install ") + GetParam());
  }

  ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install").exitCode,
            0u);
  ExpectCleanInstallation();
  EXPECT_EQ(ReadWholeFile(userFile), "{\"theme\": \"dark\"}");
}

// Steps across the procedure: before anything is written, with the archives
// released, while extracting, with the programs placed, while writing records.
INSTANTIATE_TEST_SUITE_P(Steps, KilledInstall,
                         ::testing::Values("progress 3,", "progress 15,", "progress 20,",
                                           "progress 92,", "progress 96,", "progress 98,"));

// An update of a working installation ended by force at a step: the launcher
// still starts a version, and the next install completes and leaves neither
// staging nor parked directories behind.
using KilledUpdate = KilledInstall;

TEST_P(KilledUpdate, TheLauncherStillStartsAndTheNextInstallCompletes) {
  ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install").exitCode,
            0u);
  {
    RunningProgram update = StartInstall();
    ASSERT_TRUE(update.started());
    EndAtStep(update, LogPath(), std::string("InstallUtils::Install ") + GetParam());
  }

  const std::wstring launches =
      m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
  const ProgramRun launcher =
      m_profile.Run(DefaultRoot() + L"\\" + kExeName, L"--sample_exit_after=1");
  EXPECT_EQ(launcher.exitCode, 0u);
  const std::vector<std::wstring> records = WaitForLaunches(launches, 20000);
  ASSERT_EQ(records.size(), 1u) << "no version started after the update ended at " << GetParam();
  EXPECT_TRUE(ProcessEnds(static_cast<DWORD>(std::stoul(RecordValue(records.back(), L"pid"))),
                          20000));

  ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install").exitCode,
            0u);
  ExpectCleanInstallation();
}

// Every step of the procedure at least once: before anything changes, the
// processes ended, the archives released, the small archive extracted, the
// extraction under way, the swap of the version directory, the programs
// placed, the version file and the records written.
INSTANTIATE_TEST_SUITE_P(Steps, KilledUpdate,
                         ::testing::Values("progress 3,", "progress 9,", "progress 12,",
                                           "progress 18,", "unzip '", "delete target directory '",
                                           "progress 92,", "progress 96,", "progress 97,",
                                           "progress 98,"));

// An uninstall ended by force at a step: the list of installed programs never
// keeps an entry whose uninstaller is gone, and running the registered command
// again (or, with the entry gone, the installer and then the command) always
// ends with the product removed.
using KilledUninstall = KilledInstall;

TEST_P(KilledUninstall, RunningTheRegisteredCommandOrTheInstallerEndsClean) {
  ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install").exitCode,
            0u);
  const std::wstring root = DefaultRoot();
  const std::wstring quiet =
      ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString").text;
  ASSERT_FALSE(quiet.empty());
  {
    // The installed uninstaller hands the work to a copy of itself and waits
    // for it: the copy is the process ended.
    RunningProgram uninstaller = m_profile.StartCommandLine(quiet);
    ASSERT_TRUE(uninstaller.started());
    const DWORD installedId = uninstaller.processId();
    EndAtStep(uninstaller, UninstallerLogPath(m_profile.temp()),
              std::string("UninstallUtils::Uninstall ") + GetParam(),
              [installedId] { return ChildProcessOf(installedId); });
    ASSERT_TRUE(uninstaller.Wait(60000));
  }

  if (ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString").exists()) {
    EXPECT_TRUE(fs::exists(root + L"\\uninstall.exe")) << "an entry without its uninstaller";
  } else {
    ASSERT_EQ(m_profile.Run(BuiltProgramPath(L"TavikInstaller.exe"), L"--command=quiet_install")
                  .exitCode,
              0u);
    ExpectCleanInstallation();
  }
  RunningProgram again = m_profile.StartCommandLine(quiet);
  ASSERT_TRUE(again.started());
  ASSERT_TRUE(again.Wait(120000));
  EXPECT_EQ(again.exitCode(), 0u);
  EXPECT_FALSE(fs::exists(root)) << "left in the root: " << ListTree(root).size() << " entries";
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
}

// Records and shortcuts removed, processes ended, data, version directories
// and root files removed.
INSTANTIATE_TEST_SUITE_P(Steps, KilledUninstall,
                         ::testing::Values("progress 4,", "remove auto run '",
                                           "kill processes whoe lock files", "progress 20,",
                                           "remove version directory '", "progress 80,",
                                           "remove version file '"));

}  // namespace
}  // namespace lifecycle
