// Extracting whole ZIP archives, compared with what the reference tools extract.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "archive_fixtures.h"
#include "base/format.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "folder_names.h"
#include "log_capture.h"
#include "progress_recorder.h"
#include "scoped_temp_dir.h"
#include "zip/unzip_file.h"

namespace {

using Report = ProgressReport;
using testing::ElementsAre;
using testing::IsEmpty;

using Recorder = ProgressRecorder;

TEST(UnzipFile, ExtractsTheSameTreeAsUnzip) {
  for (const wchar_t* archive : {L"infozip.zip", L"comment.zip", L"7zip.zip", L"python.zip"}) {
    ScopedTempDir dir(L"tree");
    const std::wstring dest = dir / L"new\\nested dest";
    Recorder recorder;
    EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(std::wstring(L"zip/") + archive), dest,
                                 recorder.callback(), 0, 100))
        << archive;
    EXPECT_THAT(CompareTrees(ReferenceTree(archive), dest), IsEmpty()) << archive;
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back(), Report(100, L""));
  }
}

// Names in code page 437 (no UTF-8 flag, not well-formed UTF-8) come out as
// Python's zipfile reads them.
TEST(UnzipFile, ExtractsCodePage437NamesAsPythonReadsThem) {
  ScopedTempDir dir(L"cp437");
  EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/cp437.zip"), dir.path(), nullptr, 0, 100));
  EXPECT_THAT(CompareTrees(ReferenceTree(L"cp437.zip"), dir.path()), IsEmpty());
}

// ZIP64 end records and extra fields, as streaming writers leave them.
TEST(UnzipFile, ExtractsZip64ArchivesAsSevenZipDoes) {
  for (const wchar_t* archive : {L"zip64_infozip_stdin.zip", L"zip64_infozip.zip",
                                 L"zip64_python_stream.zip"}) {
    ScopedTempDir dir(L"zip64");
    EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(std::wstring(L"zip/") + archive), dir.path(),
                                 nullptr, 0, 100))
        << archive;
    EXPECT_THAT(CompareTrees(ReferenceTree(archive), dir.path()), IsEmpty()) << archive;
  }
}

// A refusal of the reader keeps its report (with the system's last-error
// code) and adds one log line that says the reader's cause in words.
TEST(UnzipFile, RefusalsAreLoggedInWordsBesideTheReport) {
  LogCapture log;
  ASSERT_TRUE(log.ok());
  ScopedTempDir dir(L"refused");
  const std::wstring notZip = ArchiveFixture(L"7z/lzma.7z");
  const std::wstring notZipWhy =
      L"not a ZIP archive: no end of central directory record in its last 64 KiB";
  const struct {
    std::wstring archive;
    std::wstring report;  // its start
    std::wstring logged;
  } cases[] = {
      {notZip, L"OpenZip '" + notZip + L"' failed, error=",
       L"Utils::UnzipFile, the ZIP reader refused '" + notZip + L"': " + notZipWhy},
      {ArchiveFixture(L"zip/refused/bzip2.zip"), L"UnzipItem 'packed.txt' failed, error=",
       L"Utils::UnzipFile, the ZIP reader refused entry 'packed.txt': the entry is compressed "
       L"with method 12 (BZip2), which is not supported: only stored (0) and Deflate (8) "
       L"entries are read"},
      {ArchiveFixture(L"zip/refused/aes.zip"), L"UnzipItem 'readme.txt' failed, error=",
       L"Utils::UnzipFile, the ZIP reader refused entry 'readme.txt': the entry is encrypted "
       L"(WinZip AES, method 99), and no password is taken"},
      {ArchiveFixture(L"zip/refused/encrypted_directory.zip"), L"OpenZip '",
       L"Utils::UnzipFile, the ZIP reader refused '" +
           ArchiveFixture(L"zip/refused/encrypted_directory.zip") +
           L"': the central directory is encrypted, and no password is taken"},
      {ArchiveFixture(L"zip/crc_damaged.zip"),
       L"UnzipItem 'damaged.txt' failed, corrupt data: CRC-32 or size mismatch",
       L"Utils::UnzipFile, the ZIP reader refused entry 'damaged.txt': damaged: the entry's data "
       L"does not match its CRC-32 or size"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    EXPECT_FALSE(Utils::UnzipFile(c.archive, dir / L"out", recorder.callback(), 0, 100));
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back().first, -1);
    EXPECT_EQ(recorder.reports.back().second.substr(0, c.report.size()), c.report);
    EXPECT_EQ(log.Count("ERRO", c.logged), 1) << Utils::WideToUtf8(c.logged);
  }

  Utils::UniqueHandle file(::CreateFileW(notZip.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  EXPECT_FALSE(Utils::UnzipHandle(file.get(), dir / L"handle", nullptr, 0, 100));
  EXPECT_EQ(log.Count("ERRO", L"Utils::UnzipHandle, the ZIP reader refused the archive: " + notZipWhy),
            1);
}

TEST(UnzipFile, ExtractsAnArchiveThatStartsAtAHandlesPosition) {
  const std::wstring path = ArchiveFixture(L"embedded.bin");
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  LARGE_INTEGER start;
  start.QuadPart = 500000;
  ASSERT_TRUE(::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN));
  ScopedTempDir dir(L"handle");
  EXPECT_TRUE(Utils::UnzipHandle(file.get(), dir.path(), nullptr, 0, 100));
  EXPECT_THAT(CompareTrees(ReferenceTree(L"infozip.zip"), dir.path()), IsEmpty());
}

TEST(UnzipFile, ProgressArithmetic) {
  ScopedTempDir dir(L"progress");
  Recorder three;
  EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/three.zip"), dir / L"three",
                               three.callback(), 20, 90));
  EXPECT_THAT(three.reports,
              ElementsAre(Report(20, L""), Report(43, L""), Report(66, L""), Report(90, L"")));

  Recorder none;
  EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/empty.zip"), dir / L"none", none.callback(),
                               20, 90));
  EXPECT_THAT(none.reports, ElementsAre(Report(90, L"")));
}

TEST(UnzipFile, TraversalNamesStayInsideTheDestination) {
  ScopedTempDir dir(L"traversal");
  const std::wstring dest = dir / L"dest";
  EXPECT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/traversal.zip"), dest, nullptr, 0, 100));
  const struct {
    const wchar_t* path;
    const char* content;
  } expected[] = {
      {L"evil1.txt", "1"}, {L"evil2.txt", "2"}, {L"abs\\x.txt", "3"},
      {L"x.txt", "4"},     {L"evil3.txt", "5"}, {L"evil4.txt", "6"},
  };
  for (const auto& e : expected) EXPECT_EQ(ReadWholeFile(dest + L"\\" + e.path), e.content) << e.path;
  // Nothing appeared beside the destination.
  WIN32_FIND_DATAW found;
  Utils::UniqueFindHandle find(::FindFirstFileW((dir / L"*").c_str(), &found));
  ASSERT_TRUE(find);
  std::vector<std::wstring> names;
  do names.push_back(found.cFileName);
  while (::FindNextFileW(find.get(), &found));
  EXPECT_THAT(names, testing::UnorderedElementsAre(L".", L"..", L"dest"));
}

// Entries named after a DOS device (as any component, with an extension or
// trailing dots and spaces) or holding a ':' would write to a device or to a
// stream of another file: the extraction ends with a report naming the entry,
// also for an empty one, and nothing is written for it.
TEST(UnzipFile, DeviceAndStreamNamesFailTheExtraction) {
  const struct {
    const wchar_t* archive;
    const wchar_t* entry;
  } cases[] = {
      {L"device_con", L"CON"},
      {L"nul_in_folder", L"dir/nul.txt"},
      {L"aux_space_extension", L"dir/aux .log"},
      {L"lpt1_dots_spaces", L"LPT1. "},
      {L"com9_lower", L"sub/com9"},
      {L"device_folder", L"Con/inner.txt"},
      {L"stream", L"docs/readme.txt:Zone.Identifier"},
      {L"colon_in_folder", L"ab:c/d.txt"},
      {L"empty_nul", L"NUL"},
  };
  for (const auto& c : cases) {
    ScopedTempDir dir(L"unsafe");
    const std::wstring dest = dir / L"dest";
    Recorder recorder;
    EXPECT_FALSE(Utils::UnzipFile(ArchiveFixture(std::wstring(L"zip/unsafe/") + c.archive + L".zip"),
                                  dest, recorder.callback(), 0, 100))
        << c.archive;
    EXPECT_THAT(recorder.reports,
                ElementsAre(Report(0, L""),
                            Report(-1, std::wstring(L"UnzipItem '") + c.entry +
                                           L"' failed, the name holds a device name or a ':'")))
        << c.archive;
    EXPECT_THAT(NamesIn(dest), ElementsAre(L"first.txt")) << c.archive;
    EXPECT_EQ(ReadWholeFile(dest + L"\\first.txt"), "first\n");
  }
}

// An empty entry that cannot be written fails the extraction with its name,
// as any other; one already in place (listed twice) does not.
TEST(UnzipFile, EmptyEntriesThatCannotBeWrittenFailTheExtraction) {
  const struct {
    const wchar_t* archive;
    const wchar_t* failedEntry;  // null: the extraction succeeds
  } cases[] = {
      {L"folder_then_file", L"same"},
      {L"file_then_folder", L"same/"},
      {L"listed_twice", nullptr},
  };
  for (const auto& c : cases) {
    ScopedTempDir dir(L"empty-entries");
    const std::wstring dest = dir / L"dest";
    Recorder recorder;
    const bool extracted = Utils::UnzipFile(
        ArchiveFixture(std::wstring(L"zip/empty_entries/") + c.archive + L".zip"), dest,
        recorder.callback(), 0, 100);
    ASSERT_FALSE(recorder.reports.empty()) << c.archive;
    const Report& last = recorder.reports.back();
    if (c.failedEntry == nullptr) {
      EXPECT_TRUE(extracted) << c.archive;
      EXPECT_EQ(last, Report(100, L"")) << c.archive;
      const DWORD folder = ::GetFileAttributesW((dest + L"\\dir").c_str());
      EXPECT_TRUE(folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_DIRECTORY));
      EXPECT_EQ(ReadWholeFile(dest + L"\\dir\\empty.txt"), "");
      continue;
    }
    EXPECT_FALSE(extracted) << c.archive;
    EXPECT_EQ(last.first, -1) << c.archive;
    const std::wstring start = std::wstring(L"UnzipItem '") + c.failedEntry + L"' failed, error=";
    EXPECT_EQ(last.second.substr(0, start.size()), start) << c.archive;
  }
}

TEST(UnzipFile, FailuresAreReportedOnce) {
  ScopedTempDir dir(L"failures");
  const std::wstring aFile = dir / L"a-file";
  ASSERT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/three.zip"), dir.path(), nullptr, 0, 100));
  ASSERT_TRUE(::CopyFileW((dir / L"f0.txt").c_str(), aFile.c_str(), FALSE));
  const std::wstring missing = ArchiveFixture(L"zip/missing.zip");
  const std::wstring notZip = ArchiveFixture(L"7z/lzma.7z");
  const struct {
    std::wstring zip;
    std::wstring dest;
    std::wstring textStart;
  } cases[] = {
      {L"", dir / L"x", L"empty path, zipPath=''"},
      {missing, dir / L"x", L"zip not found, path='" + missing + L"'"},
      {notZip, dir / L"x", L"OpenZip '" + notZip + L"' failed, error="},
      {ArchiveFixture(L"zip/three.zip"), L"", L"empty dest path"},
      {ArchiveFixture(L"zip/three.zip"), aFile, L"create target dir failed,path='" + aFile + L"', error="},
      {ArchiveFixture(L"zip/encrypted.zip"), dir / L"enc", L"UnzipItem 'secret.txt' failed, error="},
      {ArchiveFixture(L"zip/crc_damaged.zip"), dir / L"crc",
       L"UnzipItem 'damaged.txt' failed, corrupt data: CRC-32 or size mismatch"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    EXPECT_FALSE(Utils::UnzipFile(c.zip, c.dest, recorder.callback(), 0, 100)) << c.textStart;
    ASSERT_FALSE(recorder.reports.empty()) << c.textStart;
    const Report& last = recorder.reports.back();
    EXPECT_EQ(last.first, -1) << c.textStart;
    EXPECT_EQ(last.second.substr(0, c.textStart.size()), c.textStart);
    int failures = 0;
    for (const Report& r : recorder.reports) failures += r.first < 0;
    EXPECT_EQ(failures, 1) << c.textStart;
  }
  // Entries before the damaged one stay on disk.
  EXPECT_EQ(ReadWholeFile(dir / L"crc\\first.txt"), "good data\n");
}

TEST(UnzipFile, ReadOnlyFileAtATargetFailsTheExtraction) {
  ScopedTempDir dir(L"readonly");
  if (ReadOnlyFilesAreReplaceable(dir.path())) {
    GTEST_SKIP() << "this Wine (run as root) lets a read-only file be replaced; Windows refuses";
  }
  ASSERT_TRUE(Utils::UnzipFile(ArchiveFixture(L"zip/three.zip"), dir.path(), nullptr, 0, 100));
  ASSERT_TRUE(::SetFileAttributesW((dir / L"f1.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  Recorder recorder;
  EXPECT_FALSE(Utils::UnzipFile(ArchiveFixture(L"zip/three.zip"), dir.path(), recorder.callback(),
                                0, 100));
  EXPECT_THAT(recorder.reports,
              ElementsAre(Report(0, L""),
                          Report(-1, Utils::FormatString(L"UnzipItem 'f1.txt' failed, error=%d",
                                                         ERROR_ACCESS_DENIED))));
}

TEST(UnzipFile, InvalidHandle) {
  Recorder recorder;
  ScopedTempDir dir(L"handle");
  EXPECT_FALSE(Utils::UnzipHandle(INVALID_HANDLE_VALUE, dir.path(), recorder.callback(), 0, 100));
  EXPECT_THAT(recorder.reports, ElementsAre(Report(-1, L"invalid file handle")));

  Utils::UniqueHandle file(::CreateFileW(ArchiveFixture(L"7z/lzma.7z").c_str(), GENERIC_READ,
                                         FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file);
  Recorder notZip;
  EXPECT_FALSE(Utils::UnzipHandle(file.get(), dir.path(), notZip.callback(), 0, 100));
  ASSERT_EQ(notZip.reports.size(), 1u);
  const std::wstring expected =
      Utils::FormatString(L"OpenZipHandle '0x%08x' failed, error=",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(file.get())));
  EXPECT_EQ(notZip.reports[0].second.substr(0, expected.size()), expected);
}

}  // namespace
