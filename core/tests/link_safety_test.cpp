// Links inside an install root never lead a removal or a listing into the
// folder they point at: real links (Unix symbolic links, which Wine shows as
// directory links) to a user's folder with files in it, or to an empty one.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/string_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "install/install_layout.h"
#include "install/parked_dirs.h"
#include "install/product_entries.h"
#include "install/version_dirs.h"
#include "layout_fixture.h"
#include "scoped_temp_dir.h"
#include "unix_link.h"

namespace {

// A user's folder (files, a subfolder, and what looks like a version
// directory) and an empty one, both outside the install root.
class LinkedFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(::CreateDirectoryW(UserFolder().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((UserFolder() + L"\\photos").c_str(), nullptr));
    ASSERT_TRUE(WriteTestFile(UserFolder() + L"\\notes.txt", "mine"));
    ASSERT_TRUE(WriteTestFile(UserFolder() + L"\\photos\\a.jpg", "jpeg"));
    MakeVersionDir(UserFolder() + L"\\tool", L"Qorvane3.0.exe", true);
    ASSERT_TRUE(WriteTestFile(UserFolder() + L"\\Qorvane3.0.exe", "user's program"));
    ASSERT_TRUE(::CreateDirectoryW(EmptyFolder().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(Root().c_str(), nullptr));
  }

  std::wstring UserFolder() const { return m_dir / L"user"; }
  std::wstring EmptyFolder() const { return m_dir / L"empty"; }
  std::wstring Root() const { return m_dir / L"root"; }

  void ExpectUserFoldersUntouched() const {
    EXPECT_EQ(ReadWholeFile(UserFolder() + L"\\notes.txt"), "mine");
    EXPECT_EQ(ReadWholeFile(UserFolder() + L"\\photos\\a.jpg"), "jpeg");
    EXPECT_EQ(ReadWholeFile(UserFolder() + L"\\Qorvane3.0.exe"), "user's program");
    EXPECT_TRUE(Utils::PathExists(UserFolder() + L"\\tool\\manifest.json"));
    EXPECT_TRUE(Utils::IsDirectory(EmptyFolder()));
  }

  ScopedTempDir m_dir{L"links"};
};

TEST_F(LinkedFolders, DeletingALinkRemovesAtMostTheLink) {
  for (const std::wstring& target : {UserFolder(), EmptyFolder()}) {
    ScopedUnixLink link(target, Root() + L"\\app");
    ASSERT_TRUE(link.made());
    EXPECT_TRUE(Utils::IsLink(link.path()));
    EXPECT_TRUE(Utils::IsLink(link.path() + L"\\"));
    Utils::DeleteDirectoryTree(link.path());
    Utils::DeleteDirectoryTree(link.path() + L"\\");
    // Windows removes the link itself; Wine cannot delete a link without
    // deleting its target, so there the link stays.
    ExpectUserFoldersUntouched();
  }
}

TEST_F(LinkedFolders, DeletingATreeSkipsTheLinksInIt) {
  const std::wstring tree = Root() + L"\\app";
  MakeVersionDir(tree, L"Qorvane3.0.exe", true);
  ScopedUnixLink toUser(UserFolder(), tree + L"\\data");
  ScopedUnixLink toEmpty(EmptyFolder(), tree + L"\\cache");
  ASSERT_TRUE(toUser.made() && toEmpty.made());
  Utils::DeleteDirectoryTree(tree);
  EXPECT_FALSE(Utils::PathExists(tree + L"\\manifest.json"));
  EXPECT_FALSE(Utils::PathExists(tree + L"\\Qorvane3.0.exe"));
  ExpectUserFoldersUntouched();
}

TEST_F(LinkedFolders, ListingsNeverTakeALinkForAVersionDirectory) {
  const CProductConfig config = TestConfig();
  MakeInstallRoot(Root(), L"4.9.5");
  MakeVersionDir(Root() + L"\\4.9.4", L"Qorvane3.0.exe", true);
  // Links under the names an installation uses, to a folder that would pass
  // for a version directory and to an empty one.
  std::vector<std::unique_ptr<ScopedUnixLink>> links;
  for (const wchar_t* name : {L"app", L"4.9.5", L"update", L"app.todelete-1"}) {
    links.push_back(std::make_unique<ScopedUnixLink>(UserFolder() + L"\\tool", Root() + L"\\" + name));
    ASSERT_TRUE(links.back()->made()) << name;
  }
  links.push_back(std::make_unique<ScopedUnixLink>(EmptyFolder(), Root() + L"\\9.9.9"));
  ASSERT_TRUE(links.back()->made());

  std::wstring exe;
  bool fromManifest = false;
  EXPECT_FALSE(Utils::IsVersionDir(Root() + L"\\app", config, exe, fromManifest));

  std::vector<std::wstring> versionDirs;
  EXPECT_EQ(Utils::ListVersionDirs(config, Root(), versionDirs), 1);
  EXPECT_EQ(versionDirs, std::vector<std::wstring>{Root() + L"\\4.9.4"});

  std::vector<std::wstring> emptyDirs;
  EXPECT_EQ(Utils::ListEmptySubdirs(Root(), emptyDirs), 0);

  std::vector<std::wstring> parked;
  Utils::ForEachParkedDirectory(Root(), [&](const std::wstring& path) { parked.push_back(path); });
  EXPECT_TRUE(parked.empty());

  // The scan for the newest version passes over the links too.
  CProductConfig unnamed = config;
  unnamed.m_versionDirName = L"none";
  ASSERT_TRUE(WriteTestFile(Root() + L"\\tavik.ini", "missing"));
  std::wstring name;
  ASSERT_TRUE(Utils::FindCurrentVersionDir(unnamed, Root(), name, exe, fromManifest));
  EXPECT_EQ(name, L"4.9.4");

  // A process holding a file through a link holds no product entry.
  const CProductEntries entries(config, Root());
  EXPECT_TRUE(entries.Contains(Root() + L"\\4.9.4\\Qorvane3.0.exe"));
  EXPECT_FALSE(entries.Contains(UserFolder() + L"\\tool\\Qorvane3.0.exe"));
  ExpectUserFoldersUntouched();
}

// A user who moved the version directory to another drive left a link in its
// place: the version it names is found through it, as a plain one would be.
TEST_F(LinkedFolders, TheNamedVersionIsFoundThroughALink) {
  const CProductConfig config = TestConfig();
  for (const wchar_t* named : {L"4.9.5", L"app"}) {
    SCOPED_TRACE(named);
    ASSERT_TRUE(WriteTestFile(Root() + L"\\tavik.ini", Utils::WideToUtf8(named)));
    ScopedUnixLink link(UserFolder() + L"\\tool", Root() + L"\\" + named);
    ASSERT_TRUE(link.made());
    std::wstring name;
    std::wstring exe;
    bool fromManifest = false;
    ASSERT_TRUE(Utils::FindCurrentVersionDir(config, Root(), name, exe, fromManifest));
    EXPECT_EQ(name, named);
    EXPECT_TRUE(fromManifest);
    EXPECT_EQ(Utils::GetDirectory(exe), Root() + L"\\" + named + L"\\");
    EXPECT_TRUE(Utils::PathExists(exe));
  }
  ExpectUserFoldersUntouched();
}

}  // namespace
