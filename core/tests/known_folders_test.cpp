// The user's folders from the environment and the shell, with and without
// creation.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "base/path_util.h"
#include "files/known_folders.h"
#include "scoped_env.h"
#include "scoped_temp_dir.h"

namespace {

TEST(KnownFolders, EnvironmentFoldersWithoutCreation) {
  ScopedTempDir dir(L"kf");
  ScopedEnv appData(L"APPDATA", dir.path().c_str());
  // One variable ends with a separator and the other does not, so the expectations below hold only
  // if joining adds a separator just where it is missing.
  ScopedEnv localAppData(L"LOCALAPPDATA", (dir.path() + L"\\").c_str());
  EXPECT_EQ(Utils::GetAppDataPath(L"Tavik\\x"), dir / L"Tavik\\x");
  EXPECT_EQ(Utils::GetAppDataPath(L""), dir.path() + L"\\");
  EXPECT_EQ(Utils::GetLocalAppDataPath(L"Qorvane3.0"), dir / L"Qorvane3.0");
  EXPECT_EQ(Utils::GetLocalAppDataPath(L""), dir.path() + L"\\");
  // Not created: only the path is formed.
  EXPECT_FALSE(Utils::IsDirectory(dir / L"Tavik"));
  // Passing the flag, even as false, gives a path that ends with a separator; the calls above that
  // leave it out return the sub-path as it was given.
  EXPECT_EQ(Utils::GetAppDataPath(L"Tavik", false), dir / L"Tavik\\");
  EXPECT_FALSE(Utils::IsDirectory(dir / L"Tavik"));
}

TEST(KnownFolders, UnsetAppDataGivesTheSubPathAlone) {
  ScopedEnv appData(L"APPDATA", nullptr);
  // With no base folder, no separator is put in front: the result is the relative path "Tavik",
  // not "\Tavik".
  EXPECT_EQ(Utils::GetAppDataPath(L"Tavik"), L"Tavik");
  EXPECT_EQ(Utils::GetAppDataPath(L""), L"");
}

TEST(KnownFolders, CreateFlagMakesTheFolderAndEndsWithASeparator) {
  ScopedTempDir dir(L"kf");
  ScopedEnv appData(L"APPDATA", dir.path().c_str());
  const std::wstring expected = dir / L"a\\b\\c\\";
  // None of the three levels exists yet, so a single call has to make a, then a\b, then a\b\c.
  EXPECT_EQ(Utils::GetAppDataPath(L"a\\b\\c", true), expected);
  EXPECT_TRUE(Utils::IsDirectory(expected));
  EXPECT_EQ(Utils::GetAppDataPath(L"a\\b\\c", true), expected);  // already there
  // An empty sub-path creates nothing and gives the base with a separator.
  ScopedEnv missingBase(L"APPDATA", (dir / L"not-there").c_str());
  EXPECT_EQ(Utils::GetAppDataPath(L"", true), dir / L"not-there\\");
  EXPECT_FALSE(Utils::IsDirectory(dir / L"not-there"));
}

TEST(KnownFolders, CreateFlagGivesEmptyWhenTheFolderCannotBeMade) {
  ScopedTempDir dir(L"kf");
  // A file stands where a parent folder would have to be.
  ::CloseHandle(::CreateFileW((dir / L"file").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  ScopedEnv local(L"LOCALAPPDATA", (dir / L"file").c_str());
  // The empty result is how a caller learns of the failure; without the create flag the same call
  // would only form a path.
  EXPECT_EQ(Utils::GetLocalAppDataPath(L"sub", true), L"");
  // So does a drive that does not exist.
  ScopedEnv appData(L"APPDATA", L"Q:\\no-such-drive");
  // This relies on the machine that runs the tests having no drive mapped to Q:.
  EXPECT_EQ(Utils::GetAppDataPath(L"sub", true), L"");
}

TEST(KnownFolders, TempFallsBackToTmp) {
  ScopedTempDir dir(L"kf");
  const std::wstring temp = dir / L"temp";
  const std::wstring tmp = dir / L"tmp";
  ::CreateDirectoryW(temp.c_str(), nullptr);
  ::CreateDirectoryW(tmp.c_str(), nullptr);
  // TMP stays valid through all three blocks below, so only the state of TEMP decides which folder
  // is used.
  ScopedEnv tmpVar(L"TMP", tmp.c_str());
  {
    ScopedEnv tempVar(L"TEMP", temp.c_str());
    EXPECT_EQ(Utils::GetTempDir(L"x"), temp + L"\\x");
    EXPECT_EQ(Utils::GetTempDir(L"x", true), temp + L"\\x\\");
    EXPECT_TRUE(Utils::IsDirectory(temp + L"\\x"));
  }
  {
    // TEMP is set here but names a folder that was never made, so having a value is not enough for
    // it to be chosen.
    ScopedEnv tempVar(L"TEMP", (dir / L"missing").c_str());
    EXPECT_EQ(Utils::GetTempDir(L"x"), tmp + L"\\x");
  }
  {
    ScopedEnv tempVar(L"TEMP", L"");
    EXPECT_EQ(Utils::GetTempDir(L""), tmp + L"\\");
  }
}

// Asks the shell directly, to have an answer that does not come from the code under test. The
// buffer has the MAX_PATH size that SHGetFolderPathW requires, and a failed call gives an empty
// string.
std::wstring ShellPath(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  return SUCCEEDED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))
             ? std::wstring(buffer)
             : std::wstring();
}

TEST(KnownFolders, ShellFolders) {
  const std::wstring programFiles = ShellPath(CSIDL_PROGRAM_FILES);
  // Stops the test here, because the comparisons below mean nothing without a base folder.
  ASSERT_FALSE(programFiles.empty());
  EXPECT_EQ(Utils::GetProgramFilesPath(L"Vendor\\App"), Utils::PathJoin(programFiles, L"Vendor\\App"));
  EXPECT_EQ(Utils::GetProgramFilesPath(L""), Utils::AppendSlash(programFiles));
  EXPECT_EQ(Utils::GetProgramFilesPath(L"", true), Utils::AppendSlash(programFiles));

  // This is the desktop's folder on disk; CSIDL_DESKTOP would name the root of the shell's
  // namespace instead.
  const std::wstring desktop = ShellPath(CSIDL_DESKTOPDIRECTORY);
  ASSERT_FALSE(desktop.empty());
  EXPECT_EQ(Utils::GetDesktopPath(L"Qorvane3.0.lnk"), Utils::PathJoin(desktop, L"Qorvane3.0.lnk"));
  EXPECT_EQ(Utils::GetDesktopPath(L""), Utils::AppendSlash(desktop));
}

}  // namespace
