// What the installer and uninstaller must never harm: the user's folders,
// files, links, registry values and programs around the installation; the
// previous version when an update fails; and the installation itself when it
// is reached through another name of its folder.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/string_util.h"
#include "base/unique_resource.h"
#include "helper_process.h"
#include "installed_product.h"
#include "registry_sandbox.h"
#include "uninstaller_run.h"
#include "unix_link.h"

namespace lifecycle {
namespace {

// True for files and folders alike; a link is judged by its own attributes and not by its
// target's. A path that cannot be queried counts as missing.
bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FileHolderPath() { return TAVIK_TEST_BIN_DIR L"\\tavik_test_file_holder.exe"; }

class ProductSafety : public ProductTest {
 protected:
  std::wstring Root() const { return DefaultRoot(); }
  std::wstring LaunchesPath() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
  }

  // Starts the product through the installed launcher; the application's
  // process id, 0 when none recorded its start.
  DWORD Launch(const std::wstring& launcher) {
    // Starts already on record are counted first, so that the application started here can be told
    // from earlier ones in the same file.
    const size_t known = WaitForLaunches(LaunchesPath(), 0).size();
    const ProgramRun run = m_profile.Run(launcher, L"--sample_exit_after=120000");
    EXPECT_TRUE(run.started);
    const std::vector<std::wstring> launches = WaitForLaunches(LaunchesPath(), 20000, known);
    // Exactly one new record is accepted. With 1 known, a total of 2 yields the new process id,
    // while 1 (no start within the wait) and 3 (two starts) both yield 0.
    if (launches.size() != known + 1) return 0;
    return static_cast<DWORD>(std::stoul(RecordValue(launches.back(), L"pid")));
  }
  DWORD Launch() { return Launch(Root() + L"\\" + kExeName); }

  // Runs the registered uninstaller quietly through path and waits for its copy.
  void Uninstall(const std::wstring& path) {
    unsigned long exitCode = 0;
    const CopiedRun copy = RunQuietUninstaller(m_profile, path, &exitCode);
    // ASSERT leaves only this helper, not the calling test, which goes on to its own checks of the
    // folder and the registry.
    ASSERT_TRUE(copy.found) << "no copy of the uninstaller ran in TEMP";
    EXPECT_TRUE(copy.ended);
    EXPECT_EQ(exitCode, 0u);
    TakePendingRestartDeletion(copy.path);
  }

  // Looks at the registry only: the install record, the uninstall entry and the autostart value.
  // Callers check the folder themselves, because the user's files may rightly remain there.
  void ExpectNotInstalled() {
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").exists());
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
    EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).exists());
  }
};

// Installs a working version, runs a newer installer with a damaged payload over it, and compares
// the result with the state recorded in between.
TEST_F(ProductSafety, AFailedUpdateLeavesThePreviousVersionWorking) {
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  // The state to return to. Both runs write to the same log, so the successes counted now must be
  // the total after the failed update as well.
  const std::vector<std::wstring> installed = ListTree(Root());
  const int successes = CountLinesContaining(InstallerLog(m_profile), "InstallUtils::Install success");

  // A newer installer whose payload no longer decodes.
  std::string damaged = ReadWholeFile(TAVIK_NEWER_PAYLOAD_ARCHIVE);
  // Keeps the overwritten range inside the file: at 1025 bytes it starts at 341 and ends before
  // 597.
  ASSERT_GT(damaged.size(), 1024u);
  // The length stays the same, and so do the start and the end of the archive; only 256 bytes from
  // a third of the way in are lost.
  std::fill(damaged.begin() + damaged.size() / 3, damaged.begin() + damaged.size() / 3 + 256, 'Z');
  WriteText(m_profile.work() + L"\\damaged.7z", damaged);
  const std::wstring newer = m_profile.work() + L"\\newer\\TavikInstaller.exe";
  CreateFolders(m_profile.work() + L"\\newer");
  ASSERT_TRUE(InstallerWithPayload(newer, m_profile.work() + L"\\damaged.7z"));
  // Only the start is asserted here; how the run ended is read from the log.
  ASSERT_TRUE(m_profile.Run(newer, L"--command=quiet_install").started);

  const std::vector<std::string> log = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install failed, unzip tavik.zip to '"), 1);
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install success"), successes);
  // The installation is exactly as before: no staging directory, no half
  // version, the records in place; and the older application still starts.
  EXPECT_EQ(ListTree(Root()), installed);
  // The listing compares names and not contents, so the text of tavik.ini is checked separately.
  EXPECT_EQ(ReadWholeFile(Root() + L"\\tavik.ini"), "app");
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString").exists());
  const DWORD application = Launch();
  ASSERT_NE(application, 0u) << "the previous version no longer starts";
  // Launch leaves the application running, so the test ends it itself.
  EndProcess(application);
}

// The application is started under the folder's usual name and the uninstaller under another, so
// neither the process nor the folder can be matched by comparing path texts.
TEST_F(ProductSafety, UninstallThroughAnotherNameOfTheFolderRemovesEverything) {
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  const DWORD application = Launch();
  ASSERT_NE(application, 0u);
  // Under Wine, Z: shows the Unix file system, which gives the same file a second full path. An
  // empty result means there is no such name, and the test is skipped.
  const std::wstring uninstaller = ZDriveName(Root() + L"\\uninstall.exe");
  if (uninstaller.empty()) GTEST_SKIP() << "no Z: name outside Wine";

  Uninstall(uninstaller);
  EXPECT_TRUE(ProcessEnds(application, 10000)) << "the running application was not ended";
  EXPECT_FALSE(Exists(Root())) << ListTree(Root()).size() << " entries left";
  ExpectNotInstalled();
}

// Each folder is passed as the target of a quiet install. The log must show a refusal before any
// process is ended, and neither the folder nor the registry may hold anything of the product's.
TEST_F(ProductSafety, FoldersThatAreNotTheProductsAreRefusedBeforeAnythingIsDone) {
  wchar_t profile[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, profile)));
  wchar_t documents[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents)));
  // The last entry is TEMP once more under its Z: name, so that a refusal based on the spelling of
  // the path would not pass. It is empty outside Wine and is then skipped.
  const std::wstring refused[] = {L"C:\\", profile, documents, m_profile.temp(),
                                  ZDriveName(m_profile.temp())};
  for (const std::wstring& folder : refused) {
    if (folder.empty()) continue;
    // The log is deleted for each folder because the counts below are meant for one run: if the
    // first folder's lines stayed, the second would find 2 refusals instead of 1.
    SCOPED_TRACE(Utils::WideToUtf8(folder));
    ::DeleteFileW((m_profile.roaming() + L"\\" + kDataDir +
                   L"\\sdk_storage\\log\\Qorvane3.0-installer.log").c_str());
    const bool spaced = folder.find(L' ') != std::wstring::npos;
    const std::wstring option = spaced ? L"\"" + folder + L"\"" : folder;
    const ProgramRun run = Installer(L"--command=quiet_install --target_dir=" + option);
    ASSERT_TRUE(run.started) << "the installer could not be started, error=" << run.startError;
    const std::vector<std::string> log = InstallerLog(m_profile);
    EXPECT_EQ(CountLinesContaining(log, "not a folder of the product's own"), 1);
    EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install success"), 0);
    EXPECT_EQ(CountLinesContaining(log, "kill process"), 0);
    // The comma closes the number, so that a progress of 30 or more does not match.
    EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install progress 3,"), 0)
        << "nothing is closed, released or written";
    for (const wchar_t* name : {L"\\tavik.ini", L"\\uninstall.exe", L"\\icon.ico", L"\\app"}) {
      EXPECT_FALSE(Exists(folder + name)) << Utils::WideToUtf8(name);
    }
    ExpectNotInstalled();
  }
}

// A profile full of things that are not the product's, checked unchanged
// after every step of the product's life.
class Surroundings {
 public:
  // Files come first, since the links and the holders need their targets to exist. Nothing is
  // asserted here, so a test must check ready() before it relies on the rest. The object has to be
  // created before the first install, so that the product meets these things from the start.
  explicit Surroundings(const TestUserProfile& profile, const std::wstring& root)
      : m_root(root), m_userFolder(profile.work() + L"\\User's folder") {
    // Files of the user's and of other programs beside everything the
    // product writes to.
    m_files = {
        {profile.roaming() + L"\\OtherVendor\\settings.ini", "roaming"},
        {profile.roaming() + L"\\" + kDataDir + L"-backup.txt", "beside the data folder"},
        {profile.local() + L"\\OtherApp\\data.bin", "local"},
        {profile.local() + L"\\Qorvane3.0 notes.txt", "beside the install root"},
        {profile.temp() + L"\\other-temp.txt", "temp"},
        {profile.temp() + L"\\OtherTemp\\cache.bin", "temp folder"},
        {root + L"\\my notes.txt", "the user's file in the install root"},
        {root + L"\\held by another program.txt", "held in the root"},
        {m_userFolder + L"\\photo.jpg", "behind a link"},
        {m_userFolder + L"\\Qorvane3.0.exe", "an executable behind a link"},
        {m_userFolder + L"\\manifest.json", "{\"launchName\": \"Qorvane3.0.exe\"}"},
    };
    // The text written here is also the text expected later, so m_files serves both as setup and
    // as reference.
    for (const auto& [path, text] : m_files) WriteText(path, text);
    CreateFolders(profile.local() + L"\\EmptySibling");
    // Links inside the install root to the user's folder, under names the
    // product uses for its own directories.
    for (const wchar_t* name : {L"update", L"4.9.4"}) {
      // Both links lead to the same folder. A cleanup that follows one of them would delete
      // photo.jpg and its neighbours, which m_files lists by their real paths and would therefore
      // miss.
      m_links.push_back(std::make_unique<ScopedUnixLink>(m_userFolder, root + L"\\" + name));
    }
    // Other programs' registry values beside the product's.
    m_runValue = L"\"" + profile.local() + L"\\OtherApp\\other.exe\" --background";
    ::RegSetKeyValueW(HKEY_CURRENT_USER, kRunKey, kOtherName, REG_SZ, m_runValue.c_str(),
                      static_cast<DWORD>((m_runValue.size() + 1) * sizeof(wchar_t)));
    ::RegSetKeyValueW(HKEY_CURRENT_USER, OtherUninstallKey().c_str(), L"DisplayName", REG_SZ,
                      kOtherName, static_cast<DWORD>(sizeof(kOtherName)));
    // Other programs holding files open: outside the root, and the user's
    // file inside it.
    m_holders.push_back(std::make_unique<HelperProcess>(
        FileHolderPath(), std::vector<std::wstring>{profile.local() + L"\\OtherApp\\data.bin"}));
    // This program would turn up in a search for whoever locks files under the install root. It
    // must survive, because the file it holds is not the product's.
    m_holders.push_back(std::make_unique<HelperProcess>(
        FileHolderPath(), std::vector<std::wstring>{root + L"\\held by another program.txt"}));
  }

  // Only the registry entries are undone by hand. The members follow in reverse order of
  // declaration, so the holders go before the links.
  ~Surroundings() {
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kOtherName);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, OtherUninstallKey().c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, OtherUninstallKey().c_str());
  }

  // Without this check, a link that was never made or a holder that never opened its file would
  // let the later expectations pass without testing anything.
  bool ready() const {
    for (const auto& link : m_links) {
      if (!link->made()) return false;
    }
    for (const auto& holder : m_holders) {
      if (!holder->ready()) return false;
    }
    return true;
  }

  // Uses only EXPECT, so one call reports every difference it finds, each labelled with the step
  // after which it appeared.
  void ExpectUnchanged(const char* step) const {
    SCOPED_TRACE(step);
    for (const auto& [path, text] : m_files) {
      EXPECT_EQ(ReadWholeFile(path), text) << Utils::WideToUtf8(path);
    }
    for (const auto& link : m_links) {
      // Windows may remove a link as a link; Wine cannot, and must leave it.
      const DWORD attributes = ::GetFileAttributesW(link->path().c_str());
      // A missing link passes and so does one that is still a link. A plain folder, with
      // attributes 0x10 and no reparse bit, fails: the product has then put its own directory in
      // the link's place.
      EXPECT_TRUE(attributes == INVALID_FILE_ATTRIBUTES ||
                  (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
          << Utils::WideToUtf8(link->path());
    }
    for (const auto& holder : m_holders) {
      // A wait of 0 only polls: false means that the holder is still running.
      EXPECT_FALSE(holder->WaitForExit(0)) << "another program was ended";
    }
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kOtherName).text, m_runValue);
    EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, OtherUninstallKey(), L"DisplayName").text,
              kOtherName);
  }

  // What the user's things add to a listing of the install root.
  std::vector<std::wstring> RootEntries() const {
    // The links appear by name alone, without the files behind them.
    return {L"4.9.4", L"held by another program.txt", L"my notes.txt", L"update"};
  }

 private:
  // An array and not a pointer, because sizeof supplies the size of the registry data: 20
  // characters and the terminator make 42 bytes.
  static constexpr wchar_t kOtherName[] = L"OtherVendor.OtherApp";
  static std::wstring OtherUninstallKey() {
    return std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kOtherName;
  }

  std::wstring m_root;
  std::wstring m_userFolder;
  std::map<std::wstring, std::string> m_files;
  std::vector<std::unique_ptr<ScopedUnixLink>> m_links;
  std::vector<std::unique_ptr<HelperProcess>> m_holders;
  std::wstring m_runValue;
};

// Follows one installation through install, launch, update, second launch and removal. After each
// step the surroundings are checked, and after install, update and removal also the exact content
// of the root.
TEST_F(ProductSafety, NothingButTheProductIsTouchedFromInstallToRemoval) {
  const Surroundings surroundings(m_profile, Root());
  ASSERT_TRUE(surroundings.ready());
  surroundings.ExpectUnchanged("before");

  // Adds the user's entries to a product listing. Vectors are compared in order, so the result is
  // sorted again.
  auto withUserEntries = [&](std::vector<std::wstring> tree) {
    for (const std::wstring& entry : surroundings.RootEntries()) tree.push_back(entry);
    std::sort(tree.begin(), tree.end());
    return tree;
  };
  // The tree expected after the update: the sample payload's files and build.txt.
  std::vector<std::wstring> newerTree = ListTree(SamplePayloadDir());
  newerTree.push_back(L"build.txt");
  std::sort(newerTree.begin(), newerTree.end());

  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  surroundings.ExpectUnchanged("install");
  EXPECT_EQ(ListTree(Root()), withUserEntries(InstalledRootTree(ListTree(SamplePayloadDir()))));

  // Left running on purpose: the update has to end this process while it spares the holders.
  const DWORD first = Launch();
  ASSERT_NE(first, 0u);
  surroundings.ExpectUnchanged("launch");

  const std::wstring newer = m_profile.work() + L"\\newer\\TavikInstaller.exe";
  CreateFolders(m_profile.work() + L"\\newer");
  ASSERT_TRUE(InstallerWithPayload(newer, TAVIK_NEWER_PAYLOAD_ARCHIVE));
  ASSERT_EQ(m_profile.Run(newer, L"--command=quiet_install").exitCode, 0u);
  EXPECT_TRUE(ProcessEnds(first, 10000)) << "the running application was not ended";
  surroundings.ExpectUnchanged("newer install over the running application");
  EXPECT_EQ(ListTree(Root()), withUserEntries(InstalledRootTree(newerTree)));

  // Shows that the updated version starts, and gives the uninstaller a running application to end.
  const DWORD second = Launch();
  ASSERT_NE(second, 0u);
  surroundings.ExpectUnchanged("launch after the update");

  Uninstall(Root() + L"\\uninstall.exe");
  EXPECT_TRUE(ProcessEnds(second, 10000)) << "the running application was not ended";
  surroundings.ExpectUnchanged("uninstall");
  // Only the user's entries are left in the root: the links stay where the
  // system cannot remove a link by itself (Wine).
  std::vector<std::wstring> left = ListTree(Root());
  // Erasing a name that is absent changes nothing, so one expectation fits both systems: four
  // entries shrink to two under Wine, and two stay two where the links were removed.
  for (const wchar_t* link : {L"4.9.4", L"update"}) {
    left.erase(std::remove(left.begin(), left.end(), link), left.end());
  }
  EXPECT_EQ(left, (std::vector<std::wstring>{L"held by another program.txt", L"my notes.txt"}));
  ExpectNotInstalled();
}

}  // namespace
}  // namespace lifecycle
