// Recognising installations on disk: manifests, version directories, the
// version file and install roots, built as small fixtures per test.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/string_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "install/install_layout.h"
#include "layout_fixture.h"
#include "log_capture.h"

namespace {

// Each way a manifest can be unusable has its own log text, and each must produce exactly one
// line. An empty manifest is logged like a missing one, and a launchName that is empty or not a
// string is logged like an absent one.
TEST(ReadLaunchName, EachFailureIsLoggedAndAnswersNo) {
  ScopedTempDir dir(L"layout");
  const struct {
    const char* manifest;  // null: no manifest file at all
    const wchar_t* logged; // message after the directory-dependent part is filled in
  } cases[] = {
      {nullptr, L"Read manifest.json failed, path=%s\\manifest.json"},
      {"", L"Read manifest.json failed, path=%s\\manifest.json"},
      {"{\"launchName\": ", L"Parse manifest.json failed, text={\"launchName\": "},
      {"{\"name\": \"x.exe\"}", L"Not find launchName in manifest.json, text={\"name\": \"x.exe\"}"},
      {"{\"launchName\": 5}", L"Not find launchName in manifest.json, text={\"launchName\": 5}"},
      {"{\"launchName\": \"\"}", L"Not find launchName in manifest.json, text={\"launchName\": \"\"}"},
      {"[\"launchName\"]", L"Not find launchName in manifest.json, text=[\"launchName\"]"},
      {"{\"launchName\": \"Missing.exe\"}", L"Not exists launchName file, path=%s\\Missing.exe"},
  };
  int index = 0;
  for (const auto& c : cases) {
    // The counter gives each row its own folder, so a manifest written for one row cannot turn up
    // in the row that must have none.
    const std::wstring d = dir / (L"case" + std::to_wstring(++index));
    ASSERT_TRUE(Utils::EnsureDirectory(d, false));
    if (c.manifest) {
      ASSERT_TRUE(WriteTestFile(d + L"\\manifest.json", c.manifest));
    }
    // Created after the fixture files and anew for each row, so the single line counted below
    // belongs to this one call.
    LogCapture log;
    ASSERT_TRUE(log.ok());
    std::wstring exe = L"unchanged";
    EXPECT_FALSE(Utils::ReadLaunchName(d, exe)) << index;
    // On failure the output parameter keeps its previous value.
    EXPECT_EQ(exe, L"unchanged");
    std::wstring expected = c.logged;
    // Rows about a path hold %s for the directory; for the last row it becomes the case8 folder,
    // followed by \Missing.exe. Rows that quote the manifest text have no slot and are used as
    // they are.
    const size_t slot = expected.find(L"%s");
    if (slot != std::wstring::npos) expected.replace(slot, 2, d);
    EXPECT_EQ(log.Count("ERRO", expected), 1) << index;
    EXPECT_EQ(log.Lines().size(), 1u) << index;
  }
}

TEST(ReadLaunchName, FindsTheNamedExecutableWithAnyCaseOfTheMember) {
  ScopedTempDir dir(L"layout");
  // Two bytes are enough here: the named file has to exist, but it need not be a complete
  // executable.
  ASSERT_TRUE(WriteTestFile(dir / L"Mirelo.exe", "MZ"));
  ASSERT_TRUE(
      WriteTestFile(dir / L"manifest.json", "{\"LAUNCHNAME\": \"Mirelo.exe\", \"version\": 1}"));
  LogCapture log;
  std::wstring exe;
  EXPECT_TRUE(Utils::ReadLaunchName(dir.path(), exe));
  EXPECT_EQ(exe, dir / L"Mirelo.exe");
  EXPECT_TRUE(log.Lines().empty());
}

// The installer renames the file a manifest names and the launcher starts it:
// a name may lead into a subfolder of the version directory, never out of it,
// not even to a file that exists there.
TEST(ReadLaunchName, NameMayLeadIntoASubfolderButNeverOut) {
  ScopedTempDir dir(L"layout");
  const std::wstring version = dir / L"app";
  ASSERT_TRUE(Utils::EnsureDirectory(version + L"\\bin", false));
  ASSERT_TRUE(WriteTestFile(version + L"\\bin\\Qorvane3.0.exe", "MZ"));
  // This file really exists one level above the version directory, so the names leading to it are
  // refused for where they point and not because nothing is found there.
  ASSERT_TRUE(WriteTestFile(dir / L"outside.exe", "MZ"));
  const std::wstring outside = dir / L"outside.exe";
  std::string escapedOutside = Utils::WideToUtf8(outside);
  // Doubles each backslash, as JSON text requires. After an insertion the position moves on by
  // two, past the new and the old one; a step of one would find the same backslash again and never
  // end. C:\t becomes C:\\t, and the search goes on at index 4.
  for (size_t at = 0; (at = escapedOutside.find('\\', at)) != std::string::npos; at += 2) {
    escapedOutside.insert(at, 1, '\\');
  }
  // The first column is JSON inside a C++ literal, so four backslashes stand for one in the name
  // that is read. bin/../../outside.exe begins in a permitted subfolder but climbs two levels,
  // which ends above the version directory. Rooted names, a device name and a name with a stream
  // suffix are refused as well.
  const struct {
    std::string launchName;  // as written in the JSON text
    std::wstring name;       // as read
    bool accepted;
  } cases[] = {
      {"bin\\\\Qorvane3.0.exe", L"bin\\Qorvane3.0.exe", true},
      {"bin/Qorvane3.0.exe", L"bin/Qorvane3.0.exe", true},
      {"..\\\\outside.exe", L"..\\outside.exe", false},
      {"bin/../../outside.exe", L"bin/../../outside.exe", false},
      {escapedOutside, outside, false},
      {"\\\\outside.exe", L"\\outside.exe", false},
      {"NUL", L"NUL", false},
      {"bin\\\\Qorvane3.0.exe:stream", L"bin\\Qorvane3.0.exe:stream", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteTestFile(version + L"\\manifest.json",
                              "{\"launchName\": \"" + c.launchName + "\"}"));
    LogCapture log;
    std::wstring exe = L"unchanged";
    EXPECT_EQ(Utils::ReadLaunchName(version, exe), c.accepted) << c.launchName;
    if (c.accepted) {
      // The name is appended as written; a forward slash in it is not turned into a backslash.
      EXPECT_EQ(exe, version + L"\\" + c.name);
      EXPECT_TRUE(log.Lines().empty()) << c.launchName;
      continue;
    }
    EXPECT_EQ(exe, L"unchanged");
    EXPECT_EQ(log.Count("ERRO", L"Invalid launchName in manifest.json, not a file inside the "
                                L"directory, launchName=" + c.name + L", path=" + version +
                                L"\\manifest.json"),
              1)
        << c.launchName;
    EXPECT_EQ(log.Lines().size(), 1u) << c.launchName;
  }
}

// Covers the order in which an executable is looked for, and the flag that tells whether the
// manifest supplied it. The output path changes only when one is found.
TEST(IsVersionDir, ManifestThenConfiguredNameThenKnownNames) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"layout");
  const std::wstring byManifest = dir / L"by-manifest";
  MakeVersionDir(byManifest, L"Tavik.exe", true);
  // The product executable is present too, so a result of Tavik.exe shows that the manifest takes
  // precedence.
  ASSERT_TRUE(WriteTestFile(byManifest + L"\\Qorvane3.0.exe", "MZ"));
  std::wstring exe;
  bool fromManifest = false;
  EXPECT_TRUE(Utils::IsVersionDir(byManifest, config, exe, fromManifest));
  EXPECT_EQ(exe, byManifest + L"\\Tavik.exe");
  EXPECT_TRUE(fromManifest);

  // Known names are tried in their fixed order, whatever else is present.
  const std::wstring known = dir / L"known";
  ASSERT_TRUE(Utils::EnsureDirectory(known, false));
  ASSERT_TRUE(WriteTestFile(known + L"\\Mirelo.exe", "MZ"));
  ASSERT_TRUE(WriteTestFile(known + L"\\Tavik-oversea.exe", "MZ"));
  CProductConfig other = config;
  // No such file is created, so the search has to go on to the known names, where
  // Tavik-oversea.exe comes before Mirelo.exe.
  other.m_exeFileName = L"Other.exe";
  // Set to the opposite of the expected answer, so the check below fails if the call leaves the
  // flag alone.
  fromManifest = true;
  EXPECT_TRUE(Utils::IsVersionDir(known, other, exe, fromManifest));
  EXPECT_EQ(exe, known + L"\\Tavik-oversea.exe");
  EXPECT_FALSE(fromManifest);

  const std::wstring none = dir / L"none";
  ASSERT_TRUE(Utils::EnsureDirectory(none, false));
  ASSERT_TRUE(WriteTestFile(none + L"\\readme.txt", "x"));
  exe = L"unchanged";
  EXPECT_FALSE(Utils::IsVersionDir(none, config, exe, fromManifest));
  EXPECT_EQ(exe, L"unchanged");
  EXPECT_FALSE(Utils::IsVersionDir(dir / L"missing", config, exe, fromManifest));
}

// A manifest that names a missing file does not disqualify the directory. The error is still
// logged, so such a line can appear although the call succeeds, and the flag must change from true
// to false because the path did not come from the manifest.
TEST(IsVersionDir, ManifestNamingAMissingFileFallsBackToTheProductExecutable) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"layout");
  ASSERT_TRUE(WriteTestFile(dir / L"manifest.json", "{\"launchName\": \"Gone.exe\"}"));
  ASSERT_TRUE(WriteTestFile(dir / L"Qorvane3.0.exe", "MZ"));
  LogCapture log;
  std::wstring exe;
  bool fromManifest = true;
  EXPECT_TRUE(Utils::IsVersionDir(dir.path(), config, exe, fromManifest));
  EXPECT_EQ(exe, dir / L"Qorvane3.0.exe");
  EXPECT_FALSE(fromManifest);
  EXPECT_EQ(log.Count("ERRO", L"Not exists launchName file, path=" + (dir / L"Gone.exe")), 1);
}

TEST(InstallRoot, LauncherAndVersionFileMakeARootAndTheManifestErrorIsLogged) {
  const CProductConfig config = TestConfig();
  ScopedTempDir dir(L"layout");
  const std::wstring root = dir / L"Qorvane3.0";
  MakeInstallRoot(root, L"app");
  std::wstring versionFile;
  EXPECT_TRUE(Utils::HasVersionFile(root, &versionFile));
  EXPECT_EQ(versionFile, root + L"\\tavik.ini");
  // A trailing backslash on the root is accepted, and the output argument may be left out.
  EXPECT_TRUE(Utils::HasVersionFile(root + L"\\"));

  LogCapture log;
  EXPECT_TRUE(Utils::IsInstallRoot(root, config));
  // The root itself has no manifest, yet it is searched for one before the launcher is found by
  // name. This error line is therefore expected for a valid root and does not signal a failure.
  EXPECT_EQ(log.Count("ERRO", L"Read manifest.json failed, path=" + root + L"\\manifest.json"), 1);

  // Takes away one of the two required parts at a time: first the version file with the launcher
  // still there, then, after the root is made again, the launcher.
  ASSERT_TRUE(::DeleteFileW((root + L"\\tavik.ini").c_str()));
  EXPECT_FALSE(Utils::HasVersionFile(root, &versionFile));
  EXPECT_FALSE(Utils::IsInstallRoot(root, config));
  // A version file without a launcher is no root either.
  MakeInstallRoot(root, L"app");
  ASSERT_TRUE(::DeleteFileW((root + L"\\Qorvane3.0.exe").c_str()));
  EXPECT_FALSE(Utils::IsInstallRoot(root, config));
}

// The content is taken as UTF-8 and not trimmed, so spaces and a line break come back as part of
// the name; whoever writes the file must add neither. An empty result can mean an empty file, a
// missing file or text that is not a single path component, and callers cannot tell these apart.
TEST(VersionFile, IsReadWholeAndUnchanged) {
  ScopedTempDir dir(L"layout");
  const struct {
    std::string bytes;
    std::wstring name;
  } cases[] = {
      {"app", L"app"},
      {"4.9.5-beta", L"4.9.5-beta"},
      {"app\r\n", L"app\r\n"},
      {" app ", L" app "},
      {"\xE7\x89\x88\xE6\x9C\xAC", L"\u7248\u672c"},
      {"", L""},
      // Text that is not one path component names no version directory.
      {"..\\..\\Windows", L""},
      {"app/x", L""},
      {"..", L""},
      {"C:x", L""},
  };
  for (const auto& c : cases) {
    // Replaces the file of the previous row, so one folder serves the whole table.
    ASSERT_TRUE(WriteTestFile(dir / L"tavik.ini", c.bytes));
    EXPECT_EQ(Utils::ReadVersionFile(dir.path()), c.name) << c.bytes;
  }
  ASSERT_TRUE(::DeleteFileW((dir / L"tavik.ini").c_str()));
  EXPECT_EQ(Utils::ReadVersionFile(dir.path()), L"");
}

}  // namespace
