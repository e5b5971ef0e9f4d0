// Shortcut files written and read through the shell's link object, the
// product's shortcut search and the removal of shortcuts whose target is gone.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/os_version.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "files/known_folders.h"
#include "registry_sandbox.h"
#include "scoped_env.h"
#include "scoped_temp_dir.h"
#include "shell/shortcut_finder.h"

namespace {

// The icon index starts at -1, so an index of 0 in a test was really read from the link and is not
// just the default.
struct LinkDetails {
  std::wstring workingDirectory;
  std::wstring iconPath;
  int iconIndex = -1;
};

// What the reader does not report, read straight from the link object.
LinkDetails ReadDetails(const std::wstring& lnk) {
  LinkDetails details;
  Utils::ComPtr<IShellLinkW> link;
  Utils::ComPtr<IPersistFile> file;
  // Both interfaces belong to one link object: Load through IPersistFile fills it, and only then
  // do the IShellLinkW getters have something to report. Evaluation stops at the first step that
  // fails, and the caller gets empty strings and index -1.
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) ||
      FAILED(file->Load(lnk.c_str(), STGM_READ))) {
    return details;
  }
  wchar_t text[MAX_PATH] = {};
  if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH))) details.workingDirectory = text;
  wchar_t icon[MAX_PATH] = {};
  if (SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &details.iconIndex))) details.iconPath = icon;
  return details;
}

// A link to a shell folder (the computer): it has no file target.
bool WriteFolderLink(const std::wstring& lnk) {
  Utils::ComPtr<IShellLinkW> link;
  Utils::ComPtr<IPersistFile> file;
  LPITEMIDLIST computer = nullptr;
  // If either step fails there is nothing to free: the item list is requested last, and computer
  // stays null unless that call succeeds.
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                link.put_void())) ||
      FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer))) {
    return false;
  }
  // The shell allocates the item list with the COM task allocator, so from here on this owner
  // frees it on return.
  Utils::UniqueCoTaskMem owner(computer);
  // The order counts: the target has to be set before Save writes the object to disk.
  return SUCCEEDED(link->SetIDList(computer)) &&
         SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())) &&
         SUCCEEDED(file->Save(lnk.c_str(), TRUE));
}

// Binary mode writes the bytes as given, an existing file is replaced, and the temporary stream
// closes the file before the function returns.
void WriteText(const std::wstring& path, const char* text) {
  std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

// The three product names differ, so a test can tell which of them a shortcut was matched by.
CProductConfig TestConfig() {
  CProductConfig config;
  config.m_productNameEn = L"Qorvane3.0";
  config.m_productNameCn = L"\u67ef\u6c83\u5185" L"3.0";
  config.m_productNameJp = L"\u30b3\u30eb\u30f4\u30a1\u30cd";
  config.m_exeFileName = L"Qorvane3.0.exe";
  config.m_productInfoKey = L"Mirelo-qorvane";
  return config;
}

// Sorted, so the tests do not depend on the order in which the file system lists a folder. The
// comparison goes by character code: upper case comes before lower case, and Japanese names come
// last.
std::vector<std::wstring> FileNames(const std::vector<CShortcutInfo>& list) {
  std::vector<std::wstring> names;
  for (const auto& info : list) names.push_back(info.m_lnkFileName);
  std::sort(names.begin(), names.end());
  return names;
}

// COM is entered by the first member and left by the last destructor, after the test body has
// released its shell objects. The path members are built from m_dir and m_root, so their
// declaration order must stay as it is.
class Shortcuts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_com.ok());
    ASSERT_TRUE(std::filesystem::create_directories(m_root + L"\\app"));
    // A two-byte file is enough for a target: the tests need it to exist and do not run it.
    WriteText(m_launcher, "MZ");
    WriteText(m_icon, "icon");
  }

  Utils::ComApartment m_com;
  ScopedTempDir m_dir{L"lnk"};
  const std::wstring m_root = m_dir / L"Install Root";
  const std::wstring m_launcher = m_root + L"\\Qorvane3.0.exe";
  const std::wstring m_icon = m_root + L"\\icon.ico";
};

// Writes a link with every part set, then writes a different one to the same path. What is left
// after the second write shows whether the file was replaced or merely changed.
TEST_F(Shortcuts, CreateWritesEveryPartAndReplacesAnEarlierFile) {
  const std::wstring lnk = m_dir / L"Qorvane3.0.lnk";
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"--from-shortcut \"x y\"", lnk, m_icon.c_str(),
                                    L"com.electron.Mirelo-qorvane"));
  CShortcutInfo info;
  ASSERT_TRUE(Utils::ReadShortcut(lnk, info));
  EXPECT_EQ(info.m_lnkPath, lnk);
  EXPECT_EQ(info.m_lnkFileName, L"Qorvane3.0.lnk");
  EXPECT_EQ(Utils::ToLower(info.m_targetPath), Utils::ToLower(m_launcher));
  EXPECT_EQ(info.m_arguments, L"--from-shortcut \"x y\"");
  const LinkDetails details = ReadDetails(lnk);
  EXPECT_EQ(details.workingDirectory, m_root) << "the launcher's folder, no trailing separator";
  EXPECT_EQ(details.iconPath, m_icon);
  EXPECT_EQ(details.iconIndex, 0);

  // Writing again replaces the file: no arguments, no icon.
  const std::wstring other = m_root + L"\\app\\other.exe";
  WriteText(other, "MZ");
  // With no arguments, icon or application id given, the old arguments must be gone. The working
  // directory is not passed in at all: it follows the target, here the app folder that holds
  // other.exe.
  ASSERT_TRUE(Utils::CreateShortcut(other, L"", lnk, nullptr, nullptr));
  CShortcutInfo again;
  ASSERT_TRUE(Utils::ReadShortcut(lnk, again));
  EXPECT_EQ(Utils::ToLower(again.m_targetPath), Utils::ToLower(other));
  EXPECT_EQ(again.m_arguments, L"");
  EXPECT_EQ(ReadDetails(lnk).workingDirectory, m_root + L"\\app");

  // A missing folder makes the call fail; it is not created on the way.
  EXPECT_FALSE(Utils::CreateShortcut(m_launcher, L"", m_dir / L"no such folder\\x.lnk", nullptr,
                                     nullptr));
  CShortcutInfo missing;
  EXPECT_FALSE(Utils::ReadShortcut(m_dir / L"missing.lnk", missing));
  // The file name is filled in even when the read fails, so a name in the result does not mean
  // that the link was read. Only the return value tells.
  EXPECT_EQ(missing.m_lnkFileName, L"missing.lnk");
}

// The id is kept in the link's property store, not in the fields that ReadDetails looks at, so it
// has a test of its own.
TEST_F(Shortcuts, TheApplicationIdReadsBack) {
  const std::wstring lnk = m_dir / L"id.lnk";
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"", lnk, m_icon.c_str(),
                                    L"com.electron.Mirelo-qorvane"));
  CShortcutInfo info;
  ASSERT_TRUE(Utils::ReadShortcut(lnk, info));
  // Skips only when the id came back empty under Wine. On Windows an empty id goes on to the
  // comparison below and fails there.
  if (info.m_appId.empty() && Utils::IsRunningUnderWine()) {
    GTEST_SKIP() << "Wine's link property store accepts System.AppUserModel.ID but cannot read "
                    "it back (GetValue answers E_NOTIMPL)";
  }
  EXPECT_EQ(info.m_appId, L"com.electron.Mirelo-qorvane");
  // After the link path come target, arguments, working directory, icon path, icon index and
  // application id. An empty string leaves its part as it was, so this call changes the id alone.
  ASSERT_TRUE(Utils::UpdateShortcut(lnk, L"", L"", L"", L"", 0, L"com.electron.other"));
  CShortcutInfo updated;
  ASSERT_TRUE(Utils::ReadShortcut(lnk, updated));
  EXPECT_EQ(updated.m_appId, L"com.electron.other");
}

// The two updates cover different parts, and after each one the parts that were not given are
// checked too. The second starts from the result of the first, so the app target and working
// directory must outlast it.
TEST_F(Shortcuts, UpdateChangesOnlyThePartsGiven) {
  const std::wstring lnk = m_dir / L"pinned.lnk";
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"--old", lnk, m_icon.c_str(), nullptr));
  const std::wstring app = m_root + L"\\app\\Qorvane3.0.exe";
  WriteText(app, "MZ");

  // Empty arguments keep the old ones; the target and working directory change.
  ASSERT_TRUE(Utils::UpdateShortcut(lnk, app, L"", m_root + L"\\app", L"", 0, L""));
  CShortcutInfo info;
  ASSERT_TRUE(Utils::ReadShortcut(lnk, info));
  EXPECT_EQ(Utils::ToLower(info.m_targetPath), Utils::ToLower(app));
  EXPECT_EQ(info.m_arguments, L"--old");
  LinkDetails details = ReadDetails(lnk);
  EXPECT_EQ(details.workingDirectory, m_root + L"\\app");
  EXPECT_EQ(details.iconPath, m_icon);

  // Only arguments and icon.
  ASSERT_TRUE(Utils::UpdateShortcut(lnk, L"", L"--new", L"", app, 3, L""));
  ASSERT_TRUE(Utils::ReadShortcut(lnk, info));
  EXPECT_EQ(Utils::ToLower(info.m_targetPath), Utils::ToLower(app));
  EXPECT_EQ(info.m_arguments, L"--new");
  details = ReadDetails(lnk);
  EXPECT_EQ(details.iconPath, app);
  EXPECT_EQ(details.iconIndex, 3);
  EXPECT_EQ(details.workingDirectory, m_root + L"\\app");

  // Updating needs an existing link: the call fails and leaves no new file behind.
  EXPECT_FALSE(Utils::UpdateShortcut(m_dir / L"missing.lnk", app, L"", L"", L"", 0, L""));
  EXPECT_FALSE(std::filesystem::exists(m_dir / L"missing.lnk"));
}

// The folder mixes product links in varying case with near misses: a folder named like a link, a
// foreign name, a wrong extension, a link without a file target, a broken link and a backup copy.
// Only four entries may be found.
TEST_F(Shortcuts, TheFinderPicksTheProductsShortcutsByName) {
  const std::wstring folder = m_dir / L"Desktop";
  ASSERT_TRUE(std::filesystem::create_directories(folder + L"\\x.lnk"));  // a folder
  const CProductConfig config = TestConfig();
  // Four of these six are product shortcuts: tavik, MIRELO, the Japanese name and the English name
  // in other case. Other.lnk is a real link with a foreign name, and Tavik-oversea.txt holds link
  // data but lacks the extension.
  for (const wchar_t* name : {L"tavik.LNK", L"MIRELO.lnk", L"Other.lnk", L"Tavik-oversea.txt",
                              L"\u30b3\u30eb\u30f4\u30a1\u30cd.lnk", L"qorvane3.0.Lnk"}) {
    ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"", folder + L"\\" + name, nullptr, nullptr));
  }
  // Product names without a file target, and a file that is no link at all.
  ASSERT_TRUE(WriteFolderLink(folder + L"\\Tavik-oversea.lnk"));
  WriteText(folder + L"\\Mirelo-broken.lnk", "not a link");
  WriteText(folder + L"\\Tavik.lnk.bak", "x");

  std::vector<CShortcutInfo> found = {CShortcutInfo()};
  found.clear();
  EXPECT_TRUE(Utils::FindProductShortcuts(folder, config, found));
  EXPECT_EQ(FileNames(found),
            (std::vector<std::wstring>{L"MIRELO.lnk", L"qorvane3.0.Lnk", L"tavik.LNK",
                                       L"\u30b3\u30eb\u30f4\u30a1\u30cd.lnk"}));
  for (const auto& info : found) {
    EXPECT_EQ(info.m_lnkPath, folder + L"\\" + info.m_lnkFileName);
    // The link name is the file name without its extension, as in "tavik" for "tavik.LNK".
    EXPECT_EQ(info.m_lnkName, Utils::GetFileName(info.m_lnkFileName, false));
    EXPECT_EQ(Utils::ToLower(info.m_targetPath), Utils::ToLower(m_launcher));
  }

  // Every readable shortcut with a file target reaches the callback, flags clear.
  int seen = 0;
  std::vector<CShortcutInfo> all;
  // Five links reach the callback: the four product ones and Other.lnk. The callback turns down
  // Other, so the returned count and the list both come to 4 while seen is 5.
  EXPECT_EQ(Utils::EnumShortcuts(
                folder,
                [&](const CShortcutInfo& info, bool* match, bool* stop) {
                  EXPECT_FALSE(*match);
                  EXPECT_FALSE(*stop);
                  ++seen;
                  *match = info.m_lnkName != L"Other";
                },
                &all),
            4);
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(all.size(), 4u);

  // Stop ends the walk after the shortcut that set it, which still counts.
  int calls = 0;
  // The list may be null; the match is then only counted.
  EXPECT_EQ(Utils::EnumShortcuts(folder,
                                 [&](const CShortcutInfo&, bool* match, bool* stop) {
                                   ++calls;
                                   *match = true;
                                   *stop = true;
                                 },
                                 nullptr),
            1);
  EXPECT_EQ(calls, 1);

  // An empty path or a missing folder has nothing to walk, so the null callback is not called.
  EXPECT_EQ(Utils::EnumShortcuts(L"", nullptr, nullptr), 0);
  EXPECT_EQ(Utils::EnumShortcuts(m_dir / L"missing", nullptr, nullptr), 0);
  std::vector<CShortcutInfo> none;
  // The install root holds a program, an icon and a subfolder but no link. The search then reports
  // false and leaves the list empty.
  EXPECT_FALSE(Utils::FindProductShortcuts(m_root, config, none));
  EXPECT_TRUE(none.empty());
}

// The launcher enters COM only for a folder the finder would read from; the
// test lists folders as the finder does and needs no readable link.
TEST_F(Shortcuts, ShortcutEntriesAreThoseTheFinderWouldRead) {
  // The files vector also describes the folder itself: an empty one means that the folder is never
  // created, and a single null entry that it is created but left empty.
  struct Case {
    const char* name;
    std::vector<const wchar_t*> files;
    bool expected;
  };
  // Only the extension counts, in any case. "lnk" is a name without an extension and "a.lnk.bak"
  // ends in another one, while "Broken.LNK" is accepted although its content is no link.
  const std::vector<Case> cases = {
      {"missing folder", {}, false},
      {"empty folder", {nullptr}, false},
      {"other files only", {L"notes.txt", L"lnk", L"a.lnk.bak"}, false},
      {"unreadable link", {L"notes.txt", L"Broken.LNK"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring folder = m_dir / Utils::Utf8ToWide(c.name);
    // Creating the folder inside the loop is what keeps the "missing folder" case missing, since
    // its list has no entry.
    for (const wchar_t* file : c.files) {
      std::filesystem::create_directories(folder);
      if (file != nullptr) std::ofstream(std::filesystem::path(folder) / file) << "x";
    }
    EXPECT_EQ(Utils::HasShortcutEntries(folder), c.expected);
  }
  EXPECT_FALSE(Utils::HasShortcutEntries(L""));
}

// The desktop and the roaming folder moved into the test's folder: the shell's
// per-user folder settings live in a registry sandbox and APPDATA is set.
class ProductShortcuts : public Shortcuts {
 protected:
  // The base set-up comes first, as it creates the launcher and the icon that the tests link to.
  void SetUp() override {
    Shortcuts::SetUp();
    ASSERT_TRUE(m_hive.ok());
    ASSERT_TRUE(std::filesystem::create_directories(m_desktop));
    ASSERT_TRUE(std::filesystem::create_directories(m_programs));
    // The shell keeps the desktop path under both keys, so both get the test's folder and neither
    // leads back to the real desktop.
    for (const wchar_t* key : {L"User Shell Folders", L"Shell Folders"}) {
      const std::wstring path =
          std::wstring(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\") + key;
      Utils::UniqueRegKey folders;
      ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, folders.put(), nullptr),
                ERROR_SUCCESS);
      ASSERT_EQ(::RegSetValueExW(folders.get(), L"Desktop", 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(m_desktop.c_str()),
                                 static_cast<DWORD>((m_desktop.size() + 1) * sizeof(wchar_t))),
                ERROR_SUCCESS);
    }
    // If the shell still answers with another folder, the test body must not run: it would create
    // shortcuts on the real desktop and delete product shortcuts there. GetDesktopPath returns the
    // folder with a trailing separator, hence the one added for the comparison.
    if (Utils::GetDesktopPath(L"") != m_desktop + L"\\") {
      GTEST_SKIP() << "the shell does not take the desktop folder from the sandboxed settings";
    }
  }

  // The environment variable takes its value from m_roaming, so it must be declared after it. On
  // the way out APPDATA is restored first, then the registry sandbox ends, and the base class
  // removes the folder last.
  ScopedUserHive m_hive{L"lnk"};
  const std::wstring m_desktop = m_dir / L"Desktop";
  const std::wstring m_roaming = m_dir / L"Roaming";
  const std::wstring m_programs = m_roaming + L"\\Microsoft\\Windows\\Start Menu\\Programs";
  ScopedEnv m_appData{L"APPDATA", m_roaming.c_str()};
};

TEST_F(ProductShortcuts, PathsAndSearchesOfTheTwoPlaces) {
  EXPECT_EQ(Utils::GetDesktopShortcutPath(L"Qorvane3.0"), m_desktop + L"\\Qorvane3.0.lnk");
  // Two separators are expected after the roaming folder, because the strings are compared
  // exactly. Windows treats the pair as one, so the file created through this path is found under
  // m_programs further down.
  EXPECT_EQ(Utils::GetStartMenuShortcutPath(L"Qorvane3.0"),
            m_roaming + L"\\\\Microsoft\\Windows\\Start Menu\\Programs\\Qorvane3.0.lnk");

  const CProductConfig config = TestConfig();
  // The English name goes to the desktop and the Japanese one to the start menu, so each search
  // must return its own link and not the other's.
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"", Utils::GetDesktopShortcutPath(L"Qorvane3.0"),
                                    m_icon.c_str(), L"com.electron.Mirelo-qorvane"));
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"",
                                    Utils::GetStartMenuShortcutPath(config.m_productNameJp),
                                    m_icon.c_str(), nullptr));
  ASSERT_TRUE(std::filesystem::exists(m_programs + L"\\" + config.m_productNameJp + L".lnk"));
  std::vector<CShortcutInfo> desktop, startMenu;
  EXPECT_TRUE(Utils::FindDesktopShortcuts(config, desktop));
  EXPECT_TRUE(Utils::FindStartMenuShortcuts(config, startMenu));
  EXPECT_EQ(FileNames(desktop), (std::vector<std::wstring>{L"Qorvane3.0.lnk"}));
  EXPECT_EQ(FileNames(startMenu), (std::vector<std::wstring>{config.m_productNameJp + L".lnk"}));
}

// Five links cover the conditions for removal. Two have a product name and a missing target, one
// in each place, and must go. Other.lnk has a foreign name, the target of Tavik.lnk exists, and
// Tavik-oversea.lnk points to a shell folder and has no file target; these three must stay.
TEST_F(ProductShortcuts, RemovesOnlyProductShortcutsWhoseTargetIsGone) {
  const CProductConfig config = TestConfig();
  // This file is never created. A link can be written all the same, since CreateShortcut does not
  // require its target to exist.
  const std::wstring gone = m_root + L"\\old\\Tavik.exe";
  ASSERT_TRUE(Utils::CreateShortcut(gone, L"", m_desktop + L"\\Qorvane3.0.lnk", nullptr, nullptr));
  ASSERT_TRUE(Utils::CreateShortcut(gone, L"", m_desktop + L"\\Other.lnk", nullptr, nullptr));
  ASSERT_TRUE(Utils::CreateShortcut(m_launcher, L"", m_desktop + L"\\Tavik.lnk", nullptr, nullptr));
  ASSERT_TRUE(Utils::CreateShortcut(gone, L"", m_programs + L"\\Mirelo.lnk", nullptr, nullptr));
  ASSERT_TRUE(WriteFolderLink(m_programs + L"\\Tavik-oversea.lnk"));

  // One entry is there beforehand, so the two removals bring the size to 3 and the new entries sit
  // at index 1 and 2.
  std::vector<CShortcutInfo> removed = {CShortcutInfo()};
  EXPECT_EQ(Utils::RemoveInvalidShortcuts(config, removed), 2);
  ASSERT_EQ(removed.size(), 3u) << "appended to";
  EXPECT_EQ(removed[1].m_lnkFileName, L"Qorvane3.0.lnk") << "the desktop comes first";
  EXPECT_EQ(removed[2].m_lnkFileName, L"Mirelo.lnk");
  EXPECT_EQ(Utils::ToLower(removed[1].m_targetPath), Utils::ToLower(gone));
  EXPECT_FALSE(std::filesystem::exists(m_desktop + L"\\Qorvane3.0.lnk"));
  EXPECT_FALSE(std::filesystem::exists(m_programs + L"\\Mirelo.lnk"));
  EXPECT_TRUE(std::filesystem::exists(m_desktop + L"\\Other.lnk"));
  EXPECT_TRUE(std::filesystem::exists(m_desktop + L"\\Tavik.lnk"));
  EXPECT_TRUE(std::filesystem::exists(m_programs + L"\\Tavik-oversea.lnk"));

  removed.clear();
  // A second run has nothing left to remove: it returns 0 and adds no entry.
  EXPECT_EQ(Utils::RemoveInvalidShortcuts(config, removed), 0);
  EXPECT_TRUE(removed.empty());
}

}  // namespace
