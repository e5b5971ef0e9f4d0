// Version directory order, the current version directory, and the listings
// the launcher tidies the install root with.
#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <algorithm>

#include "base/path_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "install/parked_dirs.h"
#include "install/version_dirs.h"
#include "layout_fixture.h"
#include "log_capture.h"

namespace {

// Builds small install roots on disk and checks how version directories are ordered, which one is
// taken as current, and which entries the listing and parking helpers report or delete. The name
// order comes first because the scan for the newest directory depends on it. The current directory
// is sought in three steps: the name in "tavik.ini", then "app", then the scan. Listing results
// and log lines are checked together, with LogCapture created just before the call under test.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(VersionDirOrder, NumbersFirstThenSuffixes) {
  // Numbers decide first. With equal numbers, a name without a suffix is the newer one, and of two
  // suffixes the alphabetically earlier wins: "-alpha" is newer than "-beta", and "-beta-2" newer
  // than "-beta-3". "app" has no numbers and counts as 0.0.0, below every other name in the table.
  const struct {
    const wchar_t* newer;
    const wchar_t* older;
  } cases[] = {
      {L"4.10.0", L"4.9.5"},
      {L"4.9.5", L"4.9.5-beta"},
      {L"4.9.5-alpha", L"4.9.5-beta"},
      {L"4.9.6-beta", L"4.9.5"},
      {L"0.0.1", L"app"},
      {L"1.0.0", L"app"},
      {L"4.9.5-beta", L"app"},
      {L"4.9.5-beta-2", L"4.9.5-beta-3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sign(Utils::CompareVersionDirNames(c.newer, c.older)), 1) << c.newer << L" > " << c.older;
    EXPECT_EQ(Sign(Utils::CompareVersionDirNames(c.older, c.newer)), -1) << c.older << L" < " << c.newer;
  }
  // Suffixes compare without regard to case, and absent number parts count as 0. Different
  // directory names can therefore be equal, which the scan has to cope with.
  EXPECT_EQ(Utils::CompareVersionDirNames(L"4.9.5-Beta", L"4.9.5-beta"), 0);
  EXPECT_EQ(Utils::CompareVersionDirNames(L"4.9", L"4.9.0.0"), 0);
  EXPECT_EQ(Utils::CompareVersionDirNames(L"app", L"0.0.0"), 0);
}

// Subdirectory names of dir in the order the system lists them.
std::vector<std::wstring> ListedOrder(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry = {};
  Utils::UniqueFindHandle find(::FindFirstFileW((dir + L"\\*").c_str(), &entry));
  // A directory that cannot be listed gives an empty result, not an error.
  if (!find) return names;
  do {
    const std::wstring name = entry.cFileName;
    // The pattern also returns the entries for the directory itself and its parent, and plain
    // files; none of these is a subdirectory name.
    if (name != L"." && name != L".." && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      names.push_back(name);
    }
  } while (::FindNextFileW(find.get(), &entry));
  return names;
}

// 4.8.0 and 4.9.5 with executables, a third directory without one, a file,
// and a "tavik.ini" holding "app" and a line break.
std::wstring MakeOldLayout(const ScopedTempDir& dir) {
  const std::wstring root = dir / L"root";
  // The file names "app", but no such directory is made here, so a search falls through to the
  // scan unless a test adds one.
  MakeInstallRoot(root, L"app\n");
  MakeVersionDir(root + L"\\4.8.0", L"Qorvane3.0.exe", false);
  // The last argument decides what the tests later see in fromManifest: true for this directory,
  // false for 4.8.0.
  MakeVersionDir(root + L"\\4.9.5", L"Mirelo.exe", true);
  Utils::EnsureDirectory(root + L"\\logs", false);
  WriteTestFile(root + L"\\logs\\readme.txt", "x");
  return root;
}

TEST(CurrentVersionDir, ScanPicksTheNewestWhenNeitherFileNorDefaultNamesOne) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"versions");
  const std::wstring root = MakeOldLayout(dir);
  std::wstring name, exe;
  bool fromManifest = false;
  // "app" fails both as the name in the file and as the default, so the scan compares 4.8.0 with
  // 4.9.5 and takes the newer.
  ASSERT_TRUE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  EXPECT_EQ(name, L"4.9.5");
  EXPECT_EQ(exe, root + L"\\4.9.5\\Mirelo.exe");
  EXPECT_TRUE(fromManifest);
}

TEST(CurrentVersionDir, VersionFileThenDefaultNameComeBeforeTheScan) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"versions");
  const std::wstring root = MakeOldLayout(dir);
  std::wstring name, exe;
  // Starts as true so that the false expected for 4.8.0 shows the flag was written.
  bool fromManifest = true;

  // The named directory wins although 4.9.5 is newer: the file can hold the program at an older
  // version.
  ASSERT_TRUE(WriteTestFile(root + L"\\tavik.ini", "4.8.0"));
  ASSERT_TRUE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  EXPECT_EQ(name, L"4.8.0");
  EXPECT_EQ(exe, root + L"\\4.8.0\\Qorvane3.0.exe");
  EXPECT_FALSE(fromManifest);

  // A version file naming a directory that is no version directory falls to "app".
  ASSERT_TRUE(WriteTestFile(root + L"\\tavik.ini", "logs"));
  MakeVersionDir(root + L"\\app", L"Qorvane3.0.exe", true);
  ASSERT_TRUE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  EXPECT_EQ(name, L"app");
  EXPECT_EQ(exe, root + L"\\app\\Qorvane3.0.exe");
  EXPECT_TRUE(fromManifest);

  // With no version file at all the default name is still tried before the scan, so "app" is
  // chosen over 4.9.5.
  ASSERT_TRUE(::DeleteFileW((root + L"\\tavik.ini").c_str()));
  ASSERT_TRUE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  EXPECT_EQ(name, L"app");
}

TEST(CurrentVersionDir, EqualNamesCountAsOne) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"versions");
  const std::wstring root = dir / L"root";
  MakeVersionDir(root + L"\\4.9.5-beta", L"Tavik.exe", false);
  MakeVersionDir(root + L"\\4.9.5-BETA.0", L"Mirelo.exe", true);  // compares unequal: ".0" suffix
  MakeVersionDir(root + L"\\4.9.5.0-Beta", L"Qorvane3.0.exe", false);
  MakeVersionDir(root + L"\\4.8", L"Tavik.exe", false);
  // Of the two names equal to 4.9.5-beta, the first listed keeps the name and
  // the last listed supplies the executable.
  std::vector<std::wstring> equal;
  // Which of the equal names comes first depends on the file system, so the expected order is read
  // from the disk instead of being written down.
  for (const std::wstring& name : ListedOrder(root)) {
    if (name == L"4.9.5-beta" || name == L"4.9.5.0-Beta") equal.push_back(name);
  }
  ASSERT_EQ(equal.size(), 2u);
  std::wstring name, exe;
  bool fromManifest = true;
  ASSERT_TRUE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  // "-beta" sorts before "-beta.0": the plain suffix is the newer one.
  EXPECT_EQ(name, equal.front());
  // Name and executable can thus come from two different directories; the expected path is built
  // from the last listed one, not from the returned name.
  const std::wstring lastExe = equal.back() == L"4.9.5-beta" ? L"Tavik.exe" : L"Qorvane3.0.exe";
  EXPECT_EQ(exe, root + L"\\" + equal.back() + L"\\" + lastExe);
  // Only "4.9.5-BETA.0" was made with the flag set, so false also confirms that it did not win.
  EXPECT_FALSE(fromManifest);
}

TEST(CurrentVersionDir, NoVersionDirectoryAnswersNo) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"versions");
  const std::wstring root = dir / L"root";
  Utils::EnsureDirectory(root + L"\\empty", false);
  WriteTestFile(root + L"\\Qorvane3.0.exe", "MZ");  // a file, not a directory
  // Recognisable start values, to show that a failed search leaves both strings as they were.
  std::wstring name = L"n", exe = L"e";
  bool fromManifest = true;
  EXPECT_FALSE(Utils::FindCurrentVersionDir(config, root, name, exe, fromManifest));
  EXPECT_EQ(name, L"n");
  EXPECT_EQ(exe, L"e");
  EXPECT_FALSE(Utils::FindCurrentVersionDir(config, dir / L"missing", name, exe, fromManifest));
}

TEST(ListVersionDirs, AppendsVersionDirectoriesAndLogsTheOthers) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"versions");
  const std::wstring root = MakeOldLayout(dir);
  LogCapture log;
  std::vector<std::wstring> found = {L"kept"};
  // The return value counts only what this call added, 2, while the vector keeps its earlier entry
  // and grows to 3.
  EXPECT_EQ(Utils::ListVersionDirs(config, root, found), 2);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], L"kept");
  std::vector<std::wstring> added(found.begin() + 1, found.end());
  // The listing order is up to the file system, so the added paths are sorted before they are
  // compared.
  std::sort(added.begin(), added.end());
  EXPECT_EQ(added, (std::vector<std::wstring>{root + L"\\4.8.0", root + L"\\4.9.5"}));

  EXPECT_EQ(log.Count("DEBG", L"Directory '" + root + L"\\logs' not tavik version dir, skip"), 1);
  // Counts skip lines for whatever path: only "logs" may cause one, so the plain file "tavik.ini"
  // is passed over without a message.
  int skipLines = 0;
  for (const LoggedLine& line : log.Lines()) {
    if (line.message.find(L"not tavik version dir, skip") != std::wstring::npos) ++skipLines;
  }
  EXPECT_EQ(skipLines, 1);
}

TEST(ListEmptySubdirs, FindsDirectoriesWithoutEntries) {
  ScopedTempDir dir(L"versions");
  const std::wstring root = dir / L"root";
  Utils::EnsureDirectory(root + L"\\empty", false);
  // "nested" holds a directory and so is not empty, and "inner" is empty but one level too deep:
  // only direct children of the root are looked at.
  Utils::EnsureDirectory(root + L"\\nested\\inner", false);
  Utils::EnsureDirectory(root + L"\\full", false);
  WriteTestFile(root + L"\\full\\a.txt", "x");
  WriteTestFile(root + L"\\file.txt", "x");
  LogCapture log;
  std::vector<std::wstring> found = {L"kept"};
  EXPECT_EQ(Utils::ListEmptySubdirs(root, found), 1);
  EXPECT_EQ(found, (std::vector<std::wstring>{L"kept", root + L"\\empty"}));
  EXPECT_EQ(log.Count("INFO", root + L"\\empty is empty."), 1);
  EXPECT_EQ(Utils::ListEmptySubdirs(dir / L"missing", found), 0);
}

TEST(ListEmptySubdirs, ADirectoryThatCannotBeListedCountsAsEmpty) {
  ScopedTempDir dir(L"versions");
  const std::wstring root = dir / L"root";
  const std::wstring locked = root + L"\\locked";
  Utils::EnsureDirectory(root, false);
  // Everyone is denied listing the directory's contents.
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The entry that denies comes before the one that grants full access, as entries are evaluated
  // in order. The remaining rights stay, so the file inside can still be created and removed.
  ASSERT_TRUE(::ConvertStringSecurityDescriptorToSecurityDescriptorW(
      L"D:(D;;0x1;;;WD)(A;;GA;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
  // The conversion allocates the descriptor with LocalAlloc, so it must be released with LocalFree
  // on each way out of the test.
  Utils::UniqueLocalMem owner(descriptor);
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  ASSERT_TRUE(::CreateDirectoryW(locked.c_str(), &attributes));
  WriteTestFile(locked + L"\\inside.txt", "x");
  WIN32_FIND_DATAW entry = {};
  // Tries the listing directly first: where the denial has no effect, the expectation below could
  // not hold and the test is skipped.
  Utils::UniqueFindHandle probe(::FindFirstFileW((locked + L"\\*").c_str(), &entry));
  const bool listable = probe.valid();
  // Closed before the clean-up, since an open search handle can keep the directory from being
  // removed.
  probe.reset();
  if (listable) {
    ::DeleteFileW((locked + L"\\inside.txt").c_str());
    ::RemoveDirectoryW(locked.c_str());
    GTEST_SKIP() << "the system lists the directory despite its access list (Wine does not "
                    "enforce access lists on files)";
  }
  LogCapture log;
  std::vector<std::wstring> found;
  EXPECT_EQ(Utils::ListEmptySubdirs(root, found), 1);
  // The directory is reported although it contains inside.txt, so an entry in this list does not
  // prove that nothing is in there.
  EXPECT_EQ(found, (std::vector<std::wstring>{locked}));
  EXPECT_EQ(log.Count("INFO", locked + L" is empty."), 1);
  ::DeleteFileW((locked + L"\\inside.txt").c_str());
  ::RemoveDirectoryW(locked.c_str());
}

TEST(ParkedNames, StampedByTheClockAndRecognisedInEveryForm) {
  const std::wstring first = Utils::MakeParkedName(L"app");
  ::Sleep(1);
  const std::wstring second = Utils::MakeParkedName(L"app");
  // rfind with position 0 tests for a prefix. "app" and ".todelete-" are 3 + 10 = 13 characters,
  // which is why the stamp is read from index 13.
  ASSERT_EQ(first.rfind(L"app.todelete-", 0), 0u) << first;
  // 100-ns units since 1601: far above the seconds since 1970 or the
  // milliseconds since boot that earlier stamps counted, so never repeated
  // after a restart.
  const uint64_t stamp = std::stoull(first.substr(13));
  EXPECT_GT(stamp, 130000000000000000ULL) << first;
  // The pause between the two calls lets the clock move on, so the later name must carry the
  // larger stamp.
  EXPECT_LT(stamp, std::stoull(second.substr(13)));

  // A parked name needs something before ".todelete-" and at least one character after it, digits
  // only. The number's size does not matter, so stamps in any of the three units are recognised.
  const struct {
    const wchar_t* name;
    bool parked;
  } cases[] = {
      {L"app.todelete-1766000000", true},          // the launcher's former seconds
      {L"4.9.5.todelete-123456789", true},        // the installer's former milliseconds
      {L"app.todelete-134100000000000000", true},
      {L"app.todelete-", false},
      {L".todelete-12", false},
      {L"app.todelete-12a", false},
      {L"app.todelete", false},
      {L"app.tmp", false},
      {L"4.9.5", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::IsParkedName(c.name), c.parked) << c.name;
}

TEST(ParkedNames, OnlyParkedDirectoriesAreVisited) {
  ScopedTempDir dir(L"parked");
  const std::wstring root = dir / L"root";
  for (const wchar_t* name : {L"app", L"app.tmp", L"app.todelete-12", L"4.9.5.todelete-34"}) {
    ASSERT_TRUE(Utils::EnsureDirectory(root + L"\\" + name, false)) << name;
  }
  WriteTestFile(root + L"\\file.todelete-56", "a file, not a directory");
  std::vector<std::wstring> visited;
  Utils::ForEachParkedDirectory(root, [&](const std::wstring& path) {
    visited.push_back(path);
    // The caller may delete what it is given while the walk goes on.
    EXPECT_TRUE(Utils::DeleteDirectoryTree(path)) << path;
  });
  std::sort(visited.begin(), visited.end());
  EXPECT_EQ(visited, (std::vector<std::wstring>{root + L"\\4.9.5.todelete-34",
                                                root + L"\\app.todelete-12"}));
  // "app" and "app.tmp" are left. ListedOrder skips plain files, so "file.todelete-56" does not
  // add to the count.
  EXPECT_EQ(ListedOrder(root).size(), 2u);
}

TEST(ParkedNames, OnlyTheProgramsOwnParkedFilesAreDeleted) {
  ScopedTempDir dir(L"parked");
  const std::wstring root = dir / L"root";
  ASSERT_TRUE(Utils::EnsureDirectory(root, false));
  // One match and four near misses: the program itself, a stamp that is not a number, an empty
  // stamp, and a parked file of another program.
  for (const wchar_t* name : {L"uninstall.exe", L"uninstall.exe.todelete-12", L"uninstall.exe.todelete-x",
                              L"uninstall.exe.todelete-", L"Qorvane3.0.exe.todelete-34"}) {
    ASSERT_TRUE(WriteTestFile(root + L"\\" + name, "MZ")) << name;
  }
  // The full path of the program selects both the folder to search and the name that must stand
  // before the stamp.
  Utils::DeleteParkedFilesOf(root + L"\\uninstall.exe");
  EXPECT_TRUE(Utils::PathExists(root + L"\\uninstall.exe"));
  EXPECT_FALSE(Utils::PathExists(root + L"\\uninstall.exe.todelete-12"));
  EXPECT_TRUE(Utils::PathExists(root + L"\\uninstall.exe.todelete-x"));
  EXPECT_TRUE(Utils::PathExists(root + L"\\uninstall.exe.todelete-"));
  EXPECT_TRUE(Utils::PathExists(root + L"\\Qorvane3.0.exe.todelete-34"));
}

}  // namespace
