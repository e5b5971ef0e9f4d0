// The 7z layer on archives made by 7zz, compared with what 7zz extracts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive_fixtures.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "corpus.h"
#include "extraction/payload_7z.h"
#include "extraction/sz_archive_file.h"
#include "extraction/sz_extraction_plan.h"
#include "extraction/sz_parallel_extraction.h"
#include "folder_names.h"
#include "scoped_temp_dir.h"
#include "small_drive.h"

namespace {

using Report = std::pair<int, std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

struct Recorder {
  std::vector<Report> reports;
  static void Receive(int progress, const char* text, void* context) {
    static_cast<Recorder*>(context)->reports.emplace_back(progress, text);
  }
};

int Extract(const std::wstring& archive, const std::wstring& dest, Recorder& recorder,
            int from = 0, int to = 100) {
  return Extract7z(ArchiveFixture(L"7z/" + archive), dest, &Recorder::Receive, from, to, &recorder);
}

std::string Forward(const std::wstring& path) {
  std::string text = Utils::WideToUtf8(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

TEST(Extract7z, ExtractsTheSameTreeAs7zz) {
  // LZMA, LZMA2, BCJ, BCJ2 and Delta coders, a solid archive of several blocks,
  // one shaped like the shipped payload (Delta, BCJ2 and LZMA blocks), with
  // empty files and folders, Unicode names, a read-only file and set times;
  // seven small blocks decoded at once, with items larger than their
  // dictionary and than the pieces the writers take.
  for (const wchar_t* archive : {L"lzma.7z", L"lzma2.7z", L"bcj.7z", L"bcj2.7z", L"delta.7z",
                                 L"solid_blocks.7z", L"three_blocks.7z", L"seven.7z",
                                 L"many_blocks.7z"}) {
    ScopedTempDir dir(L"7z");
    const std::wstring dest = dir / L"nested\\dest";
    Recorder recorder;
    EXPECT_EQ(Extract(archive, dest, recorder), 0) << archive;
    EXPECT_THAT(CompareTrees(ReferenceTree(archive), dest), IsEmpty()) << archive;
    ASSERT_FALSE(recorder.reports.empty());
    EXPECT_EQ(recorder.reports.back(), Report(100, "Everything is Ok"));
  }
}

TEST(Extract7z, ProgressReportsOnePerItem) {
  ScopedTempDir dir(L"progress");
  Recorder recorder;
  ASSERT_EQ(Extract(L"seven.7z", dir.path(), recorder, 20, 90), 0);
  std::vector<int> values;
  for (const Report& r : recorder.reports) values.push_back(r.first);
  EXPECT_THAT(values, ElementsAre(20, 30, 40, 50, 60, 70, 80, 89, 90));
  ASSERT_EQ(recorder.reports.size(), 9u);
  EXPECT_EQ(recorder.reports.front().second, "extract start");
  EXPECT_EQ(recorder.reports.back().second, "Everything is Ok");
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(recorder.reports[i + 1].second,
              Forward(dir.path()) + "/item" + std::to_string(i) + ".txt");
  }
}

TEST(Extract7z, DirectoryItemsAreReportedWithASlash) {
  ScopedTempDir dir(L"dirs");
  Recorder recorder;
  ASSERT_EQ(Extract(L"lzma.7z", dir.path(), recorder), 0);
  std::vector<std::string> texts;
  for (const Report& r : recorder.reports) texts.push_back(r.second);
  const std::string root = Forward(dir.path());
  EXPECT_THAT(texts, testing::Contains(root + "/emptydir/"));
  EXPECT_THAT(texts, testing::Contains(root + "/docs/nested/deep/note.md"));
  EXPECT_THAT(texts, testing::Contains(root + "/\xC3\xBCnicode/\xE5\x90\x8D\xE5\x89\x8D \xC3\xA9.txt"));
}

TEST(Extract7z, RefusesBadRangesAndDestinations) {
  ScopedTempDir dir(L"params");
  const std::wstring dest = dir / L"dest";
  const std::wstring overlong = dir / std::wstring(1000 - dir.path().size() - 1, L'd');
  ASSERT_EQ(overlong.size(), 1000u);
  const struct {
    int from;
    int to;
    std::wstring dest;
    std::string text;
  } cases[] = {
      {90, 90, dest, "error parameter"},
      {20, 101, dest, "error parameter"},
      {-1, 50, dest, "error parameter"},
      {60, 20, dest, "error parameter"},
      {0, 100, L"", "error parameter, empty dest path"},
      {0, 100, overlong, "error parameter, dest path has 1000 characters, at most 999 allowed"},
      {0, 100, overlong + L"\\more", "error parameter, dest path has 1005 characters, at most 999 allowed"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    EXPECT_EQ(Extract(L"lzma.7z", c.dest, recorder, c.from, c.to), 1) << c.text;
    EXPECT_THAT(recorder.reports, ElementsAre(Report(-1, c.text)));
  }
  EXPECT_THAT(NamesIn(dir.path()), IsEmpty());
}

TEST(Extract7z, DecoderFailures) {
  ScopedTempDir dir(L"decoder");
  const struct {
    const wchar_t* archive;
    int result;
    std::string text;
  } cases[] = {
      {L"missing.7z", ERROR_FILE_NOT_FOUND, "cannot open input file. System error code:2"},
      {L"crc_damaged.7z", 3, "CRC error"},
      {L"../zip/three.zip", 17, "17"},
  };
  for (const auto& c : cases) {
    Recorder recorder;
    EXPECT_EQ(Extract(c.archive, dir / L"dest", recorder, 20, 90), c.result) << c.text;
    ASSERT_EQ(recorder.reports.size(), 2u) << c.text;
    EXPECT_EQ(recorder.reports[0], Report(20, "extract start"));
    EXPECT_EQ(recorder.reports[1].first, -1);
    EXPECT_EQ(recorder.reports[1].second.substr(0, c.text.size()), c.text);
  }

  // A truncated archive: the decoder's result as a decimal number.
  Recorder truncated;
  const int result = Extract(L"truncated.7z", dir / L"dest", truncated);
  EXPECT_NE(result, 0);
  EXPECT_THAT(truncated.reports,
              ElementsAre(Report(0, "extract start"), Report(-1, std::to_string(result))));
}

// Items of several blocks complete in any order: each is reported once, with
// the progress rising to its end values.
TEST(Extract7z, ItemsOfParallelBlocksAreReportedOnceEach) {
  ScopedTempDir dir(L"parallel");
  Recorder recorder;
  ASSERT_EQ(Extract(L"many_blocks.7z", dir.path(), recorder, 20, 90), 0);
  std::vector<std::string> texts;
  int last = 0;
  for (const Report& r : recorder.reports) {
    EXPECT_GE(r.first, last) << r.second;
    last = r.first;
    texts.push_back(r.second);
  }
  const std::string root = Forward(dir.path());
  std::vector<std::string> expected = {"extract start", "Everything is Ok", root + "/large.exe"};
  for (int i = 0; i < 6; ++i) {
    const std::string part = root + "/part" + std::to_string(i);
    expected.push_back(part + "/");
    expected.push_back(part + "/table" + std::to_string(i) + ".bin");
    expected.push_back(part + "/small" + std::to_string(i) + ".txt");
  }
  EXPECT_THAT(texts, testing::UnorderedElementsAreArray(expected));
  EXPECT_EQ(recorder.reports.front(), Report(20, "extract start"));
  EXPECT_EQ(recorder.reports[recorder.reports.size() - 2].first, 89);
  EXPECT_EQ(recorder.reports.back(), Report(90, "Everything is Ok"));
}

// A block whose 2.5 MB item fails its CRC after two of its pieces were
// written: the extraction fails with the CRC text, that item is neither
// reported nor left behind, and every item reported is whole.
TEST(Extract7z, DamagedBlockLeavesNoUncheckedFile) {
  ScopedTempDir dir(L"damaged");
  Recorder recorder;
  EXPECT_EQ(Extract(L"damaged_block.7z", dir.path(), recorder), 3);
  ASSERT_GE(recorder.reports.size(), 2u);
  EXPECT_EQ(recorder.reports.back(), Report(-1, "CRC error"));
  const std::string root = Forward(dir.path()) + "/";
  for (size_t i = 1; i + 1 < recorder.reports.size(); ++i) {
    const std::string& text = recorder.reports[i].second;
    ASSERT_EQ(text.compare(0, root.size(), root), 0) << text;
    const std::string relative = text.substr(root.size());
    EXPECT_NE(relative, "late/b_middle.bin");
    if (relative.back() == '/') continue;
    EXPECT_EQ(ReadWholeFile(dir / Utils::Utf8ToWide(relative)),
              ReadWholeFile(ArchiveFixture(L"damaged/" + Utils::Utf8ToWide(relative))))
        << relative;
  }
  EXPECT_EQ(::GetFileAttributesW((dir / L"late\\b_middle.bin").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The same tree whatever the number of threads and the memory budget: one
// thread, a budget no block fits (blocks then run one at a time), and more
// threads than blocks.
TEST(Extract7z, ThreadsAndMemoryBudgetChangeNothingButTheSpeed) {
  const struct {
    int threads;
    uint64_t budget;
  } cases[] = {{1, uint64_t{1} << 30}, {4, 0}, {16, uint64_t{1} << 30}};
  for (const auto& c : cases) {
    ScopedTempDir dir(L"limits");
    C7zArchive archive;
    ASSERT_EQ(archive.OpenFile(ArchiveFixture(L"7z/many_blocks.7z")), 0);
    ASSERT_EQ(archive.OpenDatabase(), SZ_OK);
    std::wstring root = dir.path();
    std::replace(root.begin(), root.end(), L'\\', L'/');
    SzExtractionPlan plan;
    std::string failure;
    ASSERT_EQ(PlanExtraction(archive, root, plan, failure), SZ_OK);
    SzExtractionLimits limits;
    limits.threads = c.threads;
    limits.memoryBudget = c.budget;
    std::vector<uint32_t> done;
    const SzExtractionResult result = RunParallelExtraction(
        archive, archive.FileHandle(), plan, limits, [&](uint32_t item) { done.push_back(item); });
    EXPECT_EQ(result.result, SZ_OK) << c.threads;
    EXPECT_EQ(done.size(), plan.items.size()) << c.threads;
    EXPECT_THAT(CompareTrees(ReferenceTree(L"many_blocks.7z"), dir.path()), IsEmpty()) << c.threads;
  }
}

TEST(Extract7z, OutputFileThatCannotBeCreated) {
  ScopedTempDir dir(L"output");
  // A folder stands where the file readme.txt goes.
  ASSERT_TRUE(::CreateDirectoryW((dir / L"readme.txt").c_str(), nullptr));
  Recorder recorder;
  EXPECT_EQ(Extract(L"lzma.7z", dir.path(), recorder), 11);
  ASSERT_GE(recorder.reports.size(), 3u);
  const Report& failure = recorder.reports[recorder.reports.size() - 2];
  EXPECT_EQ(failure.first, -1);
  EXPECT_EQ(failure.second.substr(0, 44), "cannot open output file. System error code:5");
  EXPECT_EQ(recorder.reports.back(), Report(-1, "11"));
}

// A real full disk: the writer threads' failure names it (system error 112
// and its text), in the report and in the result's system error, and never
// as "System error code:0".
TEST(Extract7z, FullDiskNamesItsCause) {
  SmallDrive drive(8u << 20);
  if (!drive.ready()) GTEST_SKIP() << drive.whyNotReady();
  ASSERT_TRUE(drive.FillLeaving(1u << 20));
  Recorder recorder;
  unsigned long systemError = 0;
  const std::wstring dest = drive.root() + L"out";
  const int result = Extract7z(ArchiveFixture(L"7z/many_blocks.7z"), dest, &Recorder::Receive, 0,
                               100, &recorder, &systemError);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(systemError, static_cast<unsigned long>(ERROR_DISK_FULL));
  int namingTheCause = 0;
  for (const Report& report : recorder.reports) {
    EXPECT_EQ(report.second.find("System error code:0"), std::string::npos) << report.second;
    if (report.first == -1 && report.second.find("System error code:112") != std::string::npos) {
      ++namingTheCause;
    }
  }
  EXPECT_EQ(namingTheCause, 1);
  // Un7zFile hands the same cause to its caller.
  drive.Unfill();
  ASSERT_TRUE(drive.FillLeaving(1u << 20));
  systemError = 0;
  EXPECT_FALSE(InstallUtils::Un7zFile(ArchiveFixture(L"7z/many_blocks.7z"), drive.root() + L"again",
                               ProgressCallback(), 0, 100, &systemError));
  EXPECT_EQ(systemError, static_cast<unsigned long>(ERROR_DISK_FULL));
}

TEST(Extract7z, AttributesAndTimes) {
  C7zArchive archive;
  ASSERT_EQ(archive.OpenFile(ArchiveFixture(L"7z/lzma.7z")), 0);
  ASSERT_EQ(archive.OpenDatabase(), SZ_OK);
  DWORD readmeWord = 0;
  for (UInt32 i = 0; i < archive.ItemCount(); ++i) {
    if (archive.ItemPath(i) == L"readme.txt") {
      ASSERT_TRUE(archive.Attributes(i, readmeWord));
    }
  }
  // 7-Zip on Linux: the Unix mode 0100644 in the upper half, a marker bit,
  // and the archive bit.
  EXPECT_EQ(readmeWord, 0x81A48020u);

  ScopedTempDir dir(L"attributes");
  Recorder recorder;
  ASSERT_EQ(Extract(L"lzma.7z", dir.path(), recorder), 0);
  const struct {
    const wchar_t* path;
    DWORD attributes;
    long long modified;
  } cases[] = {
      {L"readme.txt", FILE_ATTRIBUTE_ARCHIVE, 1623760496},
      {L"readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 1623760496},
      {L"bin\\data.bin", FILE_ATTRIBUTE_ARCHIVE, 1546398245},
      {L"bin\\empty.dat", FILE_ATTRIBUTE_ARCHIVE, 1623760496},
  };
  for (const auto& c : cases) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileData(dir / c.path, data)) << c.path;
    EXPECT_EQ(data.dwFileAttributes, c.attributes) << c.path;
    EXPECT_EQ(UnixSeconds(data.ftLastWriteTime), c.modified) << c.path;
  }
}

TEST(Extract7z, ItemPathsStayInsideTheDestination) {
  ScopedTempDir dir(L"traversal");
  const std::wstring dest = dir / L"dest";
  Recorder recorder;
  ASSERT_EQ(Extract(L"traversal.7z", dest, recorder), 0);
  EXPECT_THAT(NamesIn(dir.path()), ElementsAre(L"dest"));
  EXPECT_EQ(ReadWholeFile(dest + L"\\evil1.txt"),
            ReadWholeFile(ArchiveFixture(L"tree/readme.txt")));
  EXPECT_EQ(ReadWholeFile(dest + L"\\abs\\data.bin"),
            ReadWholeFile(ArchiveFixture(L"tree/bin/data.bin")));
  EXPECT_EQ(ReadWholeFile(dest + L"\\evil2.md"),
            ReadWholeFile(ArchiveFixture(L"tree/docs/nested/deep/note.md")));
  EXPECT_NE(::GetFileAttributesW((dest + L"\\empty.dat").c_str()), INVALID_FILE_ATTRIBUTES);
}

// Items named after a DOS device (as any component, with an extension or
// trailing dots and spaces) or holding a ':' would write to a device or to a
// stream of another file: the extraction ends, naming the item, and nothing is
// written for it.
TEST(Extract7z, DeviceAndStreamNamesFailTheExtraction) {
  const struct {
    const wchar_t* archive;
    const char* item;
  } cases[] = {
      {L"device_con", "CON"},
      {L"nul_in_folder", "dir/nul.txt"},
      {L"aux_space_extension", "dir/aux .log"},
      {L"lpt1_dots_spaces", "LPT1. "},
      {L"com9_lower", "sub/com9"},
      {L"device_folder", "Con/inner.txt"},
      {L"stream", "docs/readme.txt:Zone.Identifier"},
      {L"colon_in_folder", "ab:c/d.txt"},
      {L"empty_nul", "NUL"},
  };
  for (const auto& c : cases) {
    ScopedTempDir dir(L"unsafe");
    const std::wstring dest = dir / L"dest";
    Recorder recorder;
    EXPECT_EQ(Extract(std::wstring(L"unsafe/") + c.archive + L".7z", dest, recorder), 11)
        << c.item;
    ASSERT_GE(recorder.reports.size(), 2u) << c.item;
    const size_t n = recorder.reports.size();
    EXPECT_EQ(recorder.reports[n - 2],
              Report(-1, std::string("cannot extract item '") + c.item +
                             "', its name holds a device name or a ':'"));
    EXPECT_EQ(recorder.reports[n - 1], Report(-1, "11"));
    // Only the plain item can have been written, whichever came first.
    for (const std::wstring& name : NamesIn(dest)) EXPECT_EQ(name, L"readme.txt") << c.item;
  }
}

// 7z archives written by another writer (py7zr; tests/corpus) through the
// extraction the install uses: the tree 7zz extracts, or the refusal recorded
// for a method the decoder does not offer.
TEST(Un7zFile, OthersArchivesMatchTheReferenceOrNameTheRefusal) {
  for (const CorpusRecord& record : ReadCorpus(L"7z/")) {
    SCOPED_TRACE(Utils::WideToUtf8(record.archive));
    ScopedTempDir dir(L"corpus");
    std::vector<std::pair<int, std::wstring>> reports;
    const bool extracted = InstallUtils::Un7zFile(
        CorpusArchive(record), dir.path(),
        [&reports](int progress, const std::wstring& text) { reports.emplace_back(progress, text); },
        0, 100);
    if (record.refusal.empty()) {
      EXPECT_TRUE(extracted);
      EXPECT_THAT(CompareWithReference(record, dir.path()), IsEmpty());
      continue;
    }
    EXPECT_FALSE(extracted);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), std::make_pair(-1, record.refusal));
  }
}

TEST(Un7zFile, ForwardsWideTextsAndAnswersSuccess) {
  ScopedTempDir dir(L"un7z");
  std::vector<std::pair<int, std::wstring>> reports;
  EXPECT_TRUE(InstallUtils::Un7zFile(ArchiveFixture(L"7z/lzma.7z"), dir / L"a",
                              [&](int progress, const std::wstring& text) {
                                reports.emplace_back(progress, text);
                              },
                              0, 100));
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.front(), std::make_pair(0, std::wstring(L"extract start")));
  bool sawUnicode = false;
  for (const auto& r : reports) sawUnicode |= r.second.find(L"\u540d\u524d \u00e9.txt") != std::wstring::npos;
  EXPECT_TRUE(sawUnicode);

  EXPECT_TRUE(InstallUtils::Un7zFile(ArchiveFixture(L"7z/bcj2.7z"), dir / L"b", nullptr, 20, 90));
  EXPECT_FALSE(InstallUtils::Un7zFile(ArchiveFixture(L"7z/crc_damaged.7z"), dir / L"c", nullptr, 20, 90));
}

}  // namespace
