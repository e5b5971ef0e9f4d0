/*
 * Builds an installation of the product for one test and takes its shared traces away afterwards.
 * The constructor fills the install root and the data folder, then writes the registry records and
 * the shortcuts that point into the root, and gathers the success of the steps in one flag, which
 * a test has to check through ok() before it relies on the installation. The destructor removes
 * only the registry records and the desktop shortcut; it leaves the files and the start-menu
 * shortcuts where they are.
 */
#include "product_fixture.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>

#include "files/file_util.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "registry_sandbox.h"
#include "shell/shortcut_file.h"
#include "shell/shortcut_finder.h"

#ifndef TAVIK_FILE_HOLDER
#error "TAVIK_FILE_HOLDER names the helper program that holds files open"
#endif

namespace fs = std::filesystem;

std::wstring FileHolderPath() {
  // The macro may spell the path with forward slashes, so "C:/out/holder.exe" becomes
  // "C:\out\holder.exe".
  std::wstring path = TAVIK_FILE_HOLDER;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// No result is checked, so records that do not exist are no failure: tests call this before they
// build an installation as well as after.
void RemoveProductRecords() {
  Utils::RegRemoveKey(HKEY_CURRENT_USER, kProductKey);
  Utils::RemoveUninstallEntry(kRecordName);
  Utils::RemoveAutoRun(kRecordName);
  ::DeleteFileW(Utils::GetDesktopShortcutPath(kProductName).c_str());
}

ProductRecordsState ReadProductRecords() {
  ProductRecordsState state;
  state.productKey = RegistryKeyExists(HKEY_CURRENT_USER, kProductKey);
  state.uninstallEntry =
      RegistryKeyExists(HKEY_CURRENT_USER, Utils::GetUninstallEntryKey(kRecordName));
  state.autoRun = ReadRegistryValue(HKEY_CURRENT_USER, Utils::kRunKey, kRecordName).exists();
  return state;
}

namespace {

bool WriteFile(const std::wstring& path, const std::string& text) {
  std::error_code ignored;
  // An error here needs no report of its own, because the write below fails when the folder is
  // missing.
  fs::create_directories(fs::path(path).parent_path(), ignored);
  // A write that stores fewer bytes than the text has counts as a failure too.
  return Utils::WriteStringToFile(path, text) == static_cast<int>(text.size());
}

bool CopyInto(const std::wstring& source, const std::wstring& target) {
  std::error_code ignored;
  fs::create_directories(fs::path(target).parent_path(), ignored);
  return ::CopyFileW(source.c_str(), target.c_str(), FALSE) != FALSE;
}

}  // namespace

ProductFixture::ProductFixture(const TestUserProfile& profile, const std::wstring& root)
    : m_root(root) {
  // The reference gives access to operator/, which joins with one backslash: for the root "C:\P",
  // r / L"icon.ico" is "C:\P\icon.ico".
  const ProductFixture& r = *this;
  // The &= operator does not short-circuit, so the later steps still run after one has failed, and
  // a single failure keeps ok false to the end.
  bool ok = true;
  // The install root as an install leaves it, plus leftovers of older installs.
  ok &= CopyInto(BuiltProgramPath(L"TavikUninstaller.exe"), r / L"uninstall.exe");
  ok &= CopyInto(BuiltProgramPath(L"TavikLauncher.exe"), r / kExeFileName);
  ok &= WriteFile(r / L"icon.ico", "icon");
  ok &= WriteFile(r / L"tavik.ini", "app");
  ok &= WriteFile(r / L"update.exe", "updater");
  ok &= WriteFile(r / L"Tavik.exe", "old launcher");
  ok &= WriteFile(r / L"Qorvane3.0.ini", "old version file");
  // The current version directory: the application is the file-holding helper.
  ok &= CopyInto(FileHolderPath(), r / L"app\\Qorvane3.0.exe");
  ok &= WriteFile(r / L"app\\manifest.json", "{\"launchName\": \"Qorvane3.0.exe\"}");
  ok &= WriteFile(r / L"app\\resources\\app.pak", "payload");
  ok &= WriteFile(r / L"app.tmp\\partial.pak", "half extracted");
  ok &= WriteFile(r / L"4.9.4\\Tavik.exe", "older main executable");
  ok &= WriteFile(r / L"4.9.4\\resources\\app.pak", "older payload");
  ok &= WriteFile(r / L"update\\package.7z", "downloaded update");

  m_dataDir = profile.roaming() + L"\\" + kDataDirName;
  ok &= WriteFile(m_dataDir + L"\\sdk_storage\\cache.db", "user data");

  const std::wstring launcher = r / kExeFileName;
  const std::wstring uninstaller = r / L"uninstall.exe";
  const std::wstring icon = r / L"icon.ico";
  // The recorded folder ends with a backslash, while m_root has none.
  ok &= Utils::RegWriteString(HKEY_CURRENT_USER, kProductKey, Utils::kProductInstallDirValue,
                              root + L"\\");
  ok &= Utils::WriteUninstallEntry(kRecordName, kProductName, uninstaller, icon, L"4.9.5", 851948,
                                   L"Orsendale Co., Ltd.");
  // The quotes keep a launcher path with spaces together as one program name in the start-up
  // command.
  ok &= Utils::SetAutoRun(kRecordName, L"\"" + launcher + L"\"");

  // The desktop is the shell's; the start menu follows the profile's APPDATA.
  m_desktopShortcut = Utils::GetDesktopShortcutPath(kProductName);
  const std::wstring programs = profile.roaming() + L"\\Microsoft\\Windows\\Start Menu\\Programs";
  std::error_code ignored;
  fs::create_directories(programs, ignored);
  m_startMenuShortcut = programs + L"\\" + kProductName + L".lnk";
  m_brokenShortcut = programs + L"\\Mirelo.lnk";
  ok &= Utils::CreateShortcut(launcher, L"", m_desktopShortcut, icon.c_str(), nullptr);
  ok &= Utils::CreateShortcut(launcher, L"", m_startMenuShortcut, icon.c_str(), nullptr);
  const std::wstring vanished = profile.work() + L"\\Mirelo.exe";
  // The target exists while the shortcut is created and is deleted only afterwards. A failed
  // deletion clears ok, since the shortcut would then not be broken.
  ok &= WriteFile(vanished, "gone soon");
  ok &= Utils::CreateShortcut(vanished, L"", m_brokenShortcut, nullptr, nullptr);
  ok &= ::DeleteFileW(vanished.c_str()) != FALSE;
  m_ok = ok;
}

ProductFixture::~ProductFixture() { RemoveProductRecords(); }

std::vector<std::wstring> ListTree(const std::wstring& directory) {
  std::vector<std::wstring> entries;
  std::error_code error;
  // With the error code a missing directory ends the loop at once instead of throwing. An error
  // further down ends the walk as well, and the entries found so far are returned.
  for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    entries.push_back(it->path().lexically_relative(directory).wstring());
  }
  // The iterator promises no order; sorting lets tests compare the list with a fixed one.
  std::sort(entries.begin(), entries.end());
  return entries;
}
