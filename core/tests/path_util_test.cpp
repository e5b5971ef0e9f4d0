// Path composition, process facts and environment reads.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/path_util.h"
#include "scoped_env.h"
#include "scoped_temp_dir.h"

namespace {

TEST(Paths, AppendSlashAndJoin) {
  // Empty input stays empty; a slash added here would turn a relative path into one at the root of
  // the drive.
  EXPECT_EQ(Utils::AppendSlash(L""), L"");
  EXPECT_EQ(Utils::AppendSlash(L"C:\\a"), L"C:\\a\\");
  EXPECT_EQ(Utils::AppendSlash(L"C:\\a\\"), L"C:\\a\\");
  EXPECT_EQ(Utils::AppendSlash(L"C:/a/"), L"C:/a/");

  EXPECT_EQ(Utils::PathJoin(L"C:\\a", L"b"), L"C:\\a\\b");
  EXPECT_EQ(Utils::PathJoin(L"C:\\a\\", L"b"), L"C:\\a\\b");
  EXPECT_EQ(Utils::PathJoin(L"C:/a/", L"b"), L"C:/a/b");
  // This relies on the rule for empty input above: the result is "b" and not "\b".
  EXPECT_EQ(Utils::PathJoin(L"", L"b"), L"b");
  EXPECT_EQ(Utils::PathJoin(L"C:\\a", L"\\b"), L"C:\\a\\\\b");  // no clean-up
  EXPECT_EQ(Utils::PathJoin(L"C:\\a", L""), L"C:\\a\\");
  EXPECT_EQ(Utils::PathJoin(L"C:\\a", L"b", L"c.txt"), L"C:\\a\\b\\c.txt");
  // With more parts the same rule holds at every seam, so the slash already ending "b\" is not
  // doubled.
  EXPECT_EQ(Utils::PathJoin(L"C:\\a\\", L"b\\", L"c", L"d"), L"C:\\a\\b\\c\\d");
}

// A slash at the end is ignored before the split, so "C:\a\b\" gives the folder "C:\a\" and the
// name "b". Without the extension, just the last dot and what follows it go: "a.b.c" becomes
// "a.b". A lone "\" has no folder and is its own name.
TEST(Paths, DirectoryAndFileName) {
  const struct {
    const wchar_t* path;
    const wchar_t* directory;
    const wchar_t* name;
    const wchar_t* nameWithExtension;
  } cases[] = {
      {L"C:\\a\\b.txt", L"C:\\a\\", L"b", L"b.txt"},
      {L"C:\\a\\b\\", L"C:\\a\\", L"b", L"b"},
      {L"C:\\x\\setup.exe", L"C:\\x\\", L"setup", L"setup.exe"},
      {L"C:\\x\\dir\\", L"C:\\x\\", L"dir", L"dir"},
      {L"C:/x/a.b.c", L"C:/x/", L"a.b", L"a.b.c"},
      {L"name.ext", L"", L"name", L"name.ext"},
      {L"", L"", L"", L""},
      {L"\\", L"", L"\\", L"\\"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::GetDirectory(c.path), c.directory) << c.path;
    EXPECT_EQ(Utils::GetFileName(c.path, false), c.name) << c.path;
    EXPECT_EQ(Utils::GetFileName(c.path, true), c.nameWithExtension) << c.path;
  }
}

TEST(Paths, ModuleAndProcessFacts) {
  wchar_t module[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, module, MAX_PATH);
  EXPECT_EQ(Utils::GetModulePath(), module);
  // These literals tie the test to the name of its executable; renaming the target means changing
  // them too.
  EXPECT_EQ(Utils::GetModuleName(true), L"core_utils_tests.exe");
  EXPECT_EQ(Utils::GetModuleName(false), L"core_utils_tests");
  EXPECT_EQ(Utils::GetModuleDirectory() + L"core_utils_tests.exe", Utils::GetModulePath());
  EXPECT_TRUE(Utils::PathExists(Utils::GetModulePath()));
  EXPECT_TRUE(Utils::PathExists(Utils::GetModuleDirectory()));
  EXPECT_FALSE(Utils::PathExists(Utils::GetModuleDirectory() + L"missing.exe"));

  ScopedTempDir dir(L"cwd");
  // The current directory belongs to the whole process, so it has to be put back for later tests,
  // and Windows does not delete a folder while it is current. The comparison below is an EXPECT so
  // that a mismatch still reaches the restoring call.
  const std::wstring before = Utils::GetCurrentDir();
  ASSERT_TRUE(::SetCurrentDirectoryW(dir.path().c_str()));
  EXPECT_EQ(Utils::GetCurrentDir(), dir.path());
  ::SetCurrentDirectoryW(before.c_str());

  EXPECT_EQ(Utils::GetProcessIdString(), std::to_wstring(::GetCurrentProcessId()));
  EXPECT_EQ(Utils::GetThreadIdString(), std::to_wstring(::GetCurrentThreadId()));
}

TEST(Paths, GetEnvReadsValuesOfAnyLength) {
  const std::wstring name = L"TAVIK_TEST_ENV_" + std::to_wstring(::GetCurrentProcessId());
  {
    // Far longer than MAX_PATH, so a reader with a fixed path-sized buffer would fail, yet below
    // the 32767 characters Windows allows.
    const std::wstring longValue(20000, L'v');
    ScopedEnv set(name.c_str(), longValue.c_str());
    EXPECT_EQ(Utils::GetEnv(name), longValue);
  }
  // The inner block has ended the override, so a variable that is not set reads as empty.
  EXPECT_EQ(Utils::GetEnv(name), L"");
}

}  // namespace
