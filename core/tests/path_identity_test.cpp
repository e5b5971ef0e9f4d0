// One folder, one name: the canonical form of a path reached through another
// letter case, its 8.3 short name or (under Wine) its Z: name, and the
// refusal of install folders that are not the product's own.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "app/system_bitness.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "file_test_util.h"
#include "files/canonical_path.h"
#include "files/known_folders.h"
#include "install/install_folder_check.h"
#include "scoped_temp_dir.h"
#include "unix_link.h"

namespace {

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), ::towupper);
  return text;
}

std::wstring ShortName(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  ::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  Utils::UniqueCoTaskMem owned(path);
  return path ? std::wstring(path) : std::wstring();
}

TEST(CanonicalPath, OtherNamesOfOneFolderMeetInOneForm) {
  ScopedTempDir dir(L"canonical");
  const std::wstring folder = dir / L"A Long Folder Name";
  ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteTestFile(folder + L"\\file.txt", "x"));
  const std::wstring canonical = Utils::CanonicalPath(folder);
  ASSERT_FALSE(canonical.empty());
  EXPECT_EQ(canonical.find(L"\\\\?\\"), std::wstring::npos);

  const std::wstring aliases[] = {Upper(folder), ZDriveName(folder), ShortName(folder),
                                  folder + L"\\.", folder + L"\\sub\\.."};
  for (const std::wstring& alias : aliases) {
    if (alias.empty() || alias == folder) continue;  // no such name on this system
    EXPECT_EQ(Utils::CanonicalPath(alias), canonical) << alias;
    EXPECT_TRUE(Utils::IsSamePath(alias, folder)) << alias;
    EXPECT_TRUE(Utils::IsPathInside(alias + L"\\file.txt", folder)) << alias;
    EXPECT_TRUE(Utils::IsPathInside(folder + L"\\file.txt", alias)) << alias;
  }
  // The trailing separator stays as given.
  EXPECT_EQ(Utils::CanonicalPath(folder + L"\\"), canonical + L"\\");
  // A name that does not exist yet keeps its full form.
  EXPECT_EQ(Utils::CanonicalPath(folder + L"\\new\\..\\later"), Utils::CanonicalPath(folder) + L"\\later");

  // A sibling whose name begins with the folder's is not inside it.
  ASSERT_TRUE(::CreateDirectoryW((folder + L" 2").c_str(), nullptr));
  EXPECT_FALSE(Utils::IsPathInside(folder + L" 2\\file.txt", folder));
  EXPECT_FALSE(Utils::IsSamePath(folder + L" 2", folder));
  EXPECT_FALSE(Utils::IsPathInside(L"", folder));
  EXPECT_EQ(Utils::CanonicalPath(L""), L"");
}

TEST(InstallFolderCheck, RefusesDrivesProfileAndShellFolders) {
  const std::wstring profile = KnownFolder(FOLDERID_Profile);
  const std::wstring localAppData = KnownFolder(FOLDERID_LocalAppData);
  ASSERT_FALSE(profile.empty());
  const std::wstring refused[] = {
      L"C:\\",
      L"Z:\\",
      profile,
      Upper(profile) + L"\\",
      ZDriveName(profile),
      Utils::GetDirectory(profile),  // holds every profile
      KnownFolder(FOLDERID_Desktop),
      KnownFolder(FOLDERID_Documents),
      KnownFolder(FOLDERID_Downloads),
      KnownFolder(FOLDERID_RoamingAppData),
      localAppData,
      Utils::GetDirectory(localAppData),  // AppData, holding Local and Roaming
      Utils::GetTempDir(L""),
      KnownFolder(FOLDERID_ProgramFiles),
      // Both program-files folders of 64-bit Windows, whatever this program's
      // bitness: a 32-bit program is told only of "Program Files (x86)".
      L"C:\\Program Files",
      Utils::Is64BitSystem() ? L"C:\\Program Files (x86)" : L"",
      KnownFolder(FOLDERID_Windows),
      KnownFolder(FOLDERID_System),
  };
  for (const std::wstring& folder : refused) {
    if (folder.empty()) continue;
    std::wstring reason;
    EXPECT_FALSE(Utils::IsAcceptableInstallRoot(folder, &reason)) << folder;
    EXPECT_FALSE(reason.empty()) << folder;
  }

  ScopedTempDir dir(L"install-folder");
  const std::wstring accepted[] = {
      Utils::PathJoin(localAppData, L"Qorvane3.0"),
      Utils::PathJoin(localAppData, L"Qorvane3.0\\"),
      Utils::PathJoin(KnownFolder(FOLDERID_ProgramFiles), L"Qorvane3.0"),
      L"C:\\Program Files\\Qorvane3.0",
      Utils::PathJoin(profile, L"Apps\\Qorvane3.0"),
      dir / L"not yet made",
      L"C:\\Apps\\Qorvane3.0",
  };
  for (const std::wstring& folder : accepted) {
    EXPECT_TRUE(Utils::IsAcceptableInstallRoot(folder)) << folder;
  }
}

}  // namespace
