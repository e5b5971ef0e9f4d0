// The product's whole life for one user, as the user lives it: the quiet
// install of the built-in sample, a start through the installed launcher, and
// the removal started the way the list of installed programs starts it.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "installed_product.h"
#include "registry_sandbox.h"
#include "uninstaller_run.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

using ProductLifecycle = ProductTest;

// A deployment tool removes the product silently with the entry's
// "QuietUninstallString", started as it stands.
TEST_F(ProductLifecycle, QuietUninstallStringRemovesTheProduct) {
  ASSERT_EQ(Installer(L"--command=quiet_install --lang=en").exitCode, 0u);
  const std::wstring root = DefaultRoot();
  const RegistryValue quiet =
      ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
  ASSERT_TRUE(quiet.exists());

  RunningProgram uninstaller = m_profile.StartCommandLine(quiet.text);
  ASSERT_TRUE(uninstaller.started()) << Utils::WideToUtf8(quiet.text);
  ASSERT_TRUE(uninstaller.Wait(120000)) << "the quiet uninstaller did not end";
  EXPECT_EQ(uninstaller.exitCode(), 0u);
  EXPECT_FALSE(fs::exists(root)) << "left in the root: " << ListTree(root).size() << " entries";
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  for (const wchar_t* name : {L"UninstallString", L"QuietUninstallString", L"InstallLocation",
                              L"NoModify", L"EstimatedSize"}) {
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, name).exists())
        << Utils::WideToUtf8(name);
  }
}

TEST_F(ProductLifecycle, InstallLaunchAndUninstallLeaveNothingBehind) {
  ASSERT_EQ(Installer(L"--command=quiet_install --lang=en").exitCode, 0u);
  const std::wstring root = DefaultRoot();
  const std::wstring dataDir = m_profile.roaming() + L"\\" + kDataDir;
  const std::wstring startMenuShortcut =
      m_profile.roaming() + L"\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk";
  ASSERT_TRUE(fs::exists(DesktopShortcut()));
  ASSERT_TRUE(fs::exists(startMenuShortcut));

  // The launcher in the root starts the version directory's application with
  // the options as given, then the start time; the application stays open.
  const std::wstring options = L"--open=\"two words.txt\" --lang=en --sample_exit_after=120000";
  const ProgramRun launcher = m_profile.Run(root + L"\\" + kExeName, options);
  ASSERT_TRUE(launcher.started);
  EXPECT_EQ(launcher.exitCode, 0u);
  const std::vector<std::wstring> launches =
      WaitForLaunches(dataDir + L"\\sample-app\\launches.txt", 20000);
  ASSERT_EQ(launches.size(), 1u) << "the sample application did not start once";
  const std::wstring& record = launches.front();
  const std::wstring exe = root + L"\\app\\" + kExeName;
  const std::wstring commandLine = RecordValue(record, L"command_line");
  EXPECT_TRUE(Utils::StartsWith(commandLine, L"\"" + exe + L"\" " + options + L" --start_time="))
      << Utils::WideToUtf8(commandLine);
  EXPECT_EQ(RecordValue(record, L"exe"), exe);
  EXPECT_EQ(Utils::AppendSlash(RecordValue(record, L"cwd")), root + L"\\app\\");
  EXPECT_EQ(RecordValue(record, L"NODE_OPTIONS"), L" ");
  const DWORD applicationId = static_cast<DWORD>(std::stoul(RecordValue(record, L"pid")));

  // Removal as the list of installed programs starts it: the registered
  // uninstaller with the quiet option, which hands over to a copy in TEMP.
  const RegistryValue uninstallString =
      ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString");
  ASSERT_EQ(uninstallString.text, root + L"\\uninstall.exe");
  // Being quiet, it waits for its copy and ends with the copy's exit code.
  unsigned long exitCode = 0;
  const CopiedRun copy = RunQuietUninstaller(m_profile, uninstallString.text, &exitCode);
  ASSERT_TRUE(copy.found) << "no copy of the uninstaller ran in TEMP";
  EXPECT_TRUE(copy.ended);
  EXPECT_EQ(exitCode, 0u);

  EXPECT_TRUE(ProcessEnds(applicationId, 10000)) << "the sample application still runs";
  EXPECT_FALSE(fs::exists(root)) << "left in the root: " << ListTree(root).size() << " entries";
  EXPECT_FALSE(fs::exists(dataDir));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_FALSE(fs::exists(startMenuShortcut));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());

  const std::vector<std::wstring> messages = ReadLogMessages(UninstallerLogPath(m_profile.temp()));
  ASSERT_GE(messages.size(), 2u);
  EXPECT_TRUE(Utils::StartsWith(messages[messages.size() - 2],
                                L"UninstallUtils::Uninstall remove direcotry '" +
                                    AsLogged(root + L"\\") + L"', succ=1, error="))
      << Utils::WideToUtf8(messages[messages.size() - 2]);
  EXPECT_EQ(messages.back(), L"UninstallUtils::Uninstall success, ");
  // The copy waits in TEMP for the next restart; the test takes it off that list.
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
}

// One user's product over several releases: install, start, a newer build
// installed while the application runs, start again, an upgrade over an older
// layout, and the removal.
class ProductScenario : public ProductTest {
 protected:
  std::wstring Root() const { return DefaultRoot(); }
  std::wstring LaunchesPath() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
  }
  std::wstring StartMenuShortcut() const {
    return m_profile.roaming() + L"\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk";
  }

  // The installation exactly as a clean install of payloadDir leaves it.
  void ExpectInstalled(const std::vector<std::wstring>& payloadTree, const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(ListTree(Root()), InstalledRootTree(payloadTree));
    EXPECT_EQ(ReadWholeFile(Root() + L"\\tavik.ini"), "app");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").text, Root() + L"\\");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"Version").text, L"4.9.5");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").text,
              Root() + L"\\uninstall.exe");
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).text,
              L"\"" + Root() + L"\\" + kExeName + L"\"");
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, L"Tavik").exists());
    EXPECT_TRUE(fs::exists(DesktopShortcut()));
    EXPECT_TRUE(fs::exists(StartMenuShortcut()));
  }

  // Starts the product through the installed launcher; the process id of the
  // application it started (0 when none recorded its start).
  DWORD Launch() {
    const size_t known = WaitForLaunches(LaunchesPath(), 0).size();
    const ProgramRun run =
        m_profile.Run(Root() + L"\\" + kExeName, L"--sample_exit_after=120000");
    EXPECT_EQ(run.exitCode, 0u);
    const std::vector<std::wstring> launches = WaitForLaunches(LaunchesPath(), 20000, known);
    if (launches.size() != known + 1) return 0;
    EXPECT_EQ(RecordValue(launches.back(), L"exe"), Root() + L"\\app\\" + kExeName);
    return static_cast<DWORD>(std::stoul(RecordValue(launches.back(), L"pid")));
  }
};

TEST_F(ProductScenario, ReleasesFromInstallToRemoval) {
  std::vector<std::wstring> sampleTree = ListTree(SamplePayloadDir());
  std::vector<std::wstring> newerTree = sampleTree;
  newerTree.push_back(L"build.txt");
  std::sort(newerTree.begin(), newerTree.end());

  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  ExpectInstalled(sampleTree, "first install");
  const DWORD first = Launch();
  ASSERT_NE(first, 0u) << "the first start recorded nothing";

  // A newer build installed while the application runs ends it and completes.
  const std::wstring newer = m_profile.work() + L"\\newer\\TavikInstaller.exe";
  CreateFolders(m_profile.work() + L"\\newer");
  ASSERT_TRUE(InstallerWithPayload(newer, TAVIK_NEWER_PAYLOAD_ARCHIVE));
  ASSERT_EQ(m_profile.Run(newer, L"--command=quiet_install").exitCode, 0u);
  EXPECT_TRUE(ProcessEnds(first, 10000)) << "the running application was not ended";
  ExpectInstalled(newerTree, "newer build over the running application");
  EXPECT_EQ(ReadWholeFile(Root() + L"\\app\\build.txt").substr(0, 5), "4.9.6");
  const DWORD second = Launch();
  ASSERT_NE(second, 0u) << "the start after the upgrade recorded nothing";

  // The installation turned back into an older layout: a version-named
  // directory, a launcher under a legacy name and its start-up value.
  EndProcess(second);
  fs::rename(Root() + L"\\app", Root() + L"\\4.9.4");
  fs::rename(Root() + L"\\" + kExeName, Root() + L"\\Tavik.exe");
  WriteText(Root() + L"\\tavik.ini", "4.9.4");
  const std::wstring legacyCommand = L"\"" + Root() + L"\\Tavik.exe\"";
  ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Tavik", REG_SZ, legacyCommand.c_str(),
                              static_cast<DWORD>((legacyCommand.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  EXPECT_EQ(ReadWholeFile(Root() + L"\\tavik.ini"), "app");
  EXPECT_FALSE(fs::exists(Root() + L"\\Tavik.exe"));
  // The next start tidies what the older layout left.
  const DWORD third = Launch();
  ASSERT_NE(third, 0u) << "the start after the upgrade over the older layout recorded nothing";
  ExpectInstalled(sampleTree, "upgrade over an older layout, started once");

  // Removal as the list of installed programs starts it.
  unsigned long exitCode = 0;
  const CopiedRun copy = RunQuietUninstaller(m_profile, Root() + L"\\uninstall.exe", &exitCode);
  ASSERT_TRUE(copy.found);
  EXPECT_TRUE(copy.ended);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(fs::exists(Root()));
  EXPECT_FALSE(fs::exists(m_profile.roaming() + L"\\" + kDataDir));
  EXPECT_FALSE(fs::exists(DesktopShortcut()));
  EXPECT_FALSE(fs::exists(StartMenuShortcut()));
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());
  EXPECT_TRUE(TakePendingRestartDeletion(copy.path));
}

}  // namespace
}  // namespace lifecycle
