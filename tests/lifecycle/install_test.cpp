// The installer run as a user runs it, in a profile of its own: a quiet
// install of the built-in sample and what it leaves behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <cwchar>
#include <fstream>

#include "base/string_util.h"
#include "installed_product.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

// Starts the built installer as a separate process inside the test's own profile, then compares
// the files, the current user's registry values and the log with what was expected. Tests that
// need an earlier state, such as an old layout, a foreign start-up entry or a blocked folder,
// create it before the run. The log gathers the lines of successive runs in one test, so counts
// cover all of them. The later tests each change one condition and check only what it affects.
std::string ReadText(const std::wstring& path) { return ReadWholeFile(path); }

// Gives the local date as eight digits, the form of the InstallDate value: 5 March 2024 becomes
// 20240305. The zero padding keeps the length fixed, and 16 characters hold the digits and the
// terminator.
std::wstring Today() {
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  wchar_t text[16] = {};
  swprintf(text, 16, L"%04u%02u%02u", now.wYear, now.wMonth, now.wDay);
  return text;
}

using QuietInstall = ProductTest;

TEST_F(QuietInstall, LaysOutTheInstallationAndWritesTheRecords) {
  // The date is taken before and after the run, because an install that crosses midnight may
  // record either day.
  const std::wstring dayBefore = Today();
  ASSERT_EQ(Installer(L"--command=quiet_install --lang=en").exitCode, 0u);
  const std::wstring dayAfter = Today();
  const std::wstring root = DefaultRoot();

  // Install root: launcher, uninstaller, icon, version file, version directory.
  for (const wchar_t* file : {kExeName, L"uninstall.exe", L"icon.ico", L"tavik.ini"}) {
    EXPECT_TRUE(fs::is_regular_file(root + L"\\" + file)) << Utils::WideToUtf8(file);
  }
  EXPECT_EQ(ReadText(root + L"\\tavik.ini"), "app");
  // ListTree gives paths relative to its argument, so trees in different places compare equal. The
  // app directory itself and the four files checked above are the 5 entries that the count below
  // adds to the payload's own.
  EXPECT_EQ(ListTree(root + L"\\app"), ListTree(SamplePayloadDir()));
  // A folder and a file with Chinese names: the text can only be read back if the names came
  // through unpacking unchanged.
  EXPECT_EQ(ReadText(root + L"\\app\\resources\\\u8cc7\u6599\\\u8aac\u660e.txt"),
            ReadText(SamplePayloadDir() + L"\\resources\\\u8cc7\u6599\\\u8aac\u660e.txt"));
  // Nothing else is left in the root, and the released archives are gone.
  EXPECT_EQ(ListTree(root).size(), 5u + ListTree(SamplePayloadDir()).size());
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\tavik.zip"));
  EXPECT_FALSE(fs::exists(m_profile.temp() + L"\\raw.zip"));

  // Product key.
  const std::wstring rootWithSlash = root + L"\\";
  // The stored root ends with a backslash, so the expected paths below are formed by appending a
  // bare file name. DataDir, in contrast, has no trailing separator.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").text, rootWithSlash);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"ExeFileName").text, kExeName);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"Version").text, L"4.9.5");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"LocaleName").text, L"Qorvane3.0");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"DataDir").text,
            m_profile.roaming() + L"\\" + kDataDir);

  // Uninstall entry with its types.
  const struct {
    const wchar_t* name;
    DWORD type;
    std::wstring text;
  } entries[] = {
      {L"UninstallString", REG_SZ, rootWithSlash + L"uninstall.exe"},
      {L"DisplayIcon", REG_SZ, rootWithSlash + L"icon.ico"},
      {L"DisplayName", REG_SZ, L"Qorvane3.0"},
      {L"DisplayVersion", REG_SZ, L"4.9.5"},
      {L"Publisher", REG_SZ, L"Orsendale Co., Ltd."},
      {L"QuietUninstallString", REG_SZ, L"\"" + rootWithSlash + L"uninstall.exe\" --quiet"},
      {L"InstallLocation", REG_SZ, rootWithSlash},
  };
  // The type is compared as well as the text, since a REG_EXPAND_SZ value could hold the same
  // characters. Only QuietUninstallString has quotes around the path, which keep it apart from the
  // option that follows even when the root contains spaces.
  for (const auto& e : entries) {
    const RegistryValue value = ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, e.name);
    EXPECT_EQ(value.type, e.type) << Utils::WideToUtf8(e.name);
    EXPECT_EQ(value.text, e.text) << Utils::WideToUtf8(e.name);
  }
  const RegistryValue date = ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"InstallDate");
  EXPECT_EQ(date.type, static_cast<DWORD>(REG_SZ));
  EXPECT_TRUE(date.text == dayBefore || date.text == dayAfter) << Utils::WideToUtf8(date.text);
  for (const wchar_t* name : {L"NoModify", L"NoRepair"}) {
    const RegistryValue flag = ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, name);
    EXPECT_EQ(flag.type, static_cast<DWORD>(REG_DWORD)) << Utils::WideToUtf8(name);
    EXPECT_EQ(flag.number, 1u) << Utils::WideToUtf8(name);
  }
  // The size is what the version directory holds, in KiB rounded up, not the
  // configured estimate (851948).
  uintmax_t bytes = 0;
  // The walk takes in subfolders, but only regular files add to the sum; directories count for
  // nothing.
  for (const auto& entry : fs::recursive_directory_iterator(root + L"\\app")) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  const RegistryValue size = ReadRegistryValue(HKEY_CURRENT_USER, kUninstallKey, L"EstimatedSize");
  EXPECT_EQ(size.type, static_cast<DWORD>(REG_DWORD));
  // Adding 1023 before the division rounds up: 1 byte and 1024 bytes both give 1, 1025 bytes give
  // 2.
  EXPECT_EQ(size.number, (bytes + 1023) / 1024);

  // Start-up entry and shortcuts.
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).text,
            L"\"" + rootWithSlash + kExeName + L"\"");
  EXPECT_TRUE(fs::exists(DesktopShortcut()));
  EXPECT_TRUE(fs::exists(m_profile.roaming() +
                         L"\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk"));

  // The log shows the whole progress sequence, never decreasing.
  const std::vector<int> progress = LoggedProgress(InstallerLog(m_profile));
  // Fatal on purpose: the slices below take seven values from each end, and with fewer values the
  // iterators could leave the vector. At exactly 14 the two slices meet without overlapping.
  ASSERT_GE(progress.size(), 14u);
  EXPECT_EQ(std::vector<int>(progress.begin(), progress.begin() + 7),
            (std::vector<int>{2, 3, 9, 12, 15, 18, 20}));
  EXPECT_EQ(std::vector<int>(progress.end() - 7, progress.end()),
            (std::vector<int>{92, 94, 96, 97, 97, 98, 100}));
  // The values between the two slices are not fixed, only their order. Equal neighbours pass, as
  // the repeated 97 near the end requires.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The user's data directory holds only the installer's log.
  EXPECT_EQ(ListTree(m_profile.roaming() + L"\\" + kDataDir),
            (std::vector<std::wstring>{L"sdk_storage", L"sdk_storage\\log",
                                       L"sdk_storage\\log\\Qorvane3.0-installer.log"}));
}

TEST_F(QuietInstall, TargetDirectoryOptionChoosesTheRoot) {
  // The space in the folder name is why the option's value is quoted below; unquoted, the command
  // line would split there.
  const std::wstring target = m_profile.work() + L"\\My Apps\\Q";
  ASSERT_EQ(Installer(L"--command=quiet_install --target_dir=\"" + target + L"\"").exitCode, 0u);
  EXPECT_EQ(ReadText(target + L"\\tavik.ini"), "app");
  EXPECT_TRUE(fs::exists(target + L"\\app\\" + kExeName));
  // Checked before the next run, which does install into the default root.
  EXPECT_FALSE(fs::exists(DefaultRoot() + L"\\tavik.ini"));
  // An empty value falls back to the default root.
  ASSERT_EQ(Installer(L"--command=quiet_install --target_dir=").exitCode, 0u);
  EXPECT_EQ(ReadText(DefaultRoot() + L"\\tavik.ini"), "app");
}

TEST_F(QuietInstall, SecondInstallReplacesTheVersionDirectory) {
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  // A file the payload does not contain. Unpacking over the old directory would leave it behind,
  // so its absence later shows that the directory was replaced.
  const std::wstring stray = DefaultRoot() + L"\\app\\added-by-the-app.txt";
  WriteText(stray, "x");
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  EXPECT_FALSE(fs::exists(stray));
  EXPECT_EQ(ListTree(DefaultRoot() + L"\\app"), ListTree(SamplePayloadDir()));
  const auto lines = InstallerLog(m_profile);
  // One deletion for two runs, because the first had no version directory to replace, while the
  // success line appears once for each run.
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install delete target directory"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install success, "), 2);
}

TEST_F(QuietInstall, UpgradesAnOlderLayout) {
  const std::wstring root = DefaultRoot();
  // The old layout keeps the main executable in a directory named after its version, with a
  // launcher of the same name in the root and the version file pointing at 4.9.4.
  WriteText(root + L"\\4.9.4\\Tavik.exe", "old main executable");
  WriteText(root + L"\\Tavik.exe", "old launcher");
  WriteText(root + L"\\tavik.ini", "4.9.4");
  // Deprecated records of the same installation.
  HKEY key = nullptr;
  // RegCreateKeyExW opens the key if it is there already and creates it otherwise, so the test
  // does not depend on an existing Run key.
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  // The command has quotes and an argument around the path, so the clean-up has to recognise the
  // executable inside it rather than compare the whole string. The size passed below counts the
  // terminating null, as REG_SZ data should.
  const std::wstring oldCommand = L"\"" + root + L"\\Tavik.exe\" --autostart";
  ::RegSetValueExW(key, L"Tavik", 0, REG_SZ, reinterpret_cast<const BYTE*>(oldCommand.c_str()),
                   static_cast<DWORD>((oldCommand.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kDeprecatedUninstallKey, 0, nullptr, 0,
                              KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // This path lies in the root about to be upgraded, which makes the entry a record of the same
  // installation.
  const std::wstring oldUninstaller = root + L"\\uninstall.exe";
  ::RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(oldUninstaller.c_str()),
                   static_cast<DWORD>((oldUninstaller.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);

  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  EXPECT_FALSE(fs::exists(root + L"\\Tavik.exe")) << "old launcher removed";
  EXPECT_EQ(ReadText(root + L"\\tavik.ini"), "app");
  // The old start-up value is gone and the new one stands under its own name, so the upgrade
  // leaves one start-up command for this root.
  EXPECT_FALSE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, L"Tavik").exists());
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).text,
            L"\"" + root + L"\\" + kExeName + L"\"");
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kDeprecatedUninstallKey));
  const auto lines = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install delete old agent exe '"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "Found startup item matched agent exe"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "Remove deprecated uninstall info"), 1);
}

TEST_F(QuietInstall, LeavesDeprecatedRecordsOfAnotherInstallation) {
  // The value has the same name, Tavik, as in the upgrade test, but its path is outside the root
  // being installed. The name alone must not be enough to delete it.
  const std::wstring elsewhere = L"\"C:\\Other Place\\Tavik.exe\"";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
            ERROR_SUCCESS);
  ::RegSetValueExW(key, L"Tavik", 0, REG_SZ, reinterpret_cast<const BYTE*>(elsewhere.c_str()),
                   static_cast<DWORD>((elsewhere.size() + 1) * sizeof(wchar_t)));
  ::RegCloseKey(key);
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, L"Tavik").text, elsewhere);
  const auto lines = InstallerLog(m_profile);
  // The entry is found by its name and logged, but the line for a matching path stays away. No
  // deprecated uninstall key was written here, so that clean-up reports that it did nothing.
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::CleanDeprecatedStartItem Found startup item {Tavik}"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "matched agent exe"), 0);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::CleanDeprecatedUninstallInfo::Do Nothing"), 1);
}

TEST_F(QuietInstall, UnwritableTempFallsBackToTheRoamingFolder) {
  // TEMP and TMP name a file, so nothing can be released there.
  const std::wstring notAFolder = m_profile.work() + L"\\not-a-folder";
  WriteText(notAFolder, "");
  // Both variables are changed because Windows consults TMP before TEMP when asked for the
  // temporary folder.
  m_profile.SetVariable(L"TEMP", notAFolder);
  m_profile.SetVariable(L"TMP", notAFolder);
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  EXPECT_EQ(ReadText(DefaultRoot() + L"\\tavik.ini"), "app");
  EXPECT_FALSE(fs::exists(m_profile.roaming() + L"\\TavikInstTemp")) << "removed when empty";
  // The fallback folder is gone by now, so this line is the evidence that it was used.
  EXPECT_EQ(CountLinesContaining(InstallerLog(m_profile), "failed, fallback to '"), 1);
}

TEST_F(QuietInstall, DesktopThatCannotTakeTheShortcutFailsWithoutProductKey) {
  // A folder where the shortcut file should go.
  fs::create_directories(DesktopShortcut());
  // The installer cannot write a file where a folder of that name stands, so the shortcut step
  // fails and ends the run with code 18.
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 18u);
  ::RemoveDirectoryW(DesktopShortcut().c_str());
  const auto lines = InstallerLog(m_profile);
  // The log has both the line naming the failed step and the general closing line, each once.
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install failed, create desktop icon '"), 1);
  EXPECT_EQ(CountLinesContaining(lines, "InstallUtils::Install failed, Oops, something went wrong."), 1);
  // Neither key exists, although the files are in place: the registry records are written only
  // after the shortcut step has succeeded.
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kProductKey));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kUninstallKey));
  // Everything before the shortcut is in place.
  EXPECT_EQ(ReadText(DefaultRoot() + L"\\tavik.ini"), "app");
}

}  // namespace
}  // namespace lifecycle
