// The packed-installer format: the trailer checks, and pack, unpack and unzip
// run by a real program on a real packed copy of itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "archive_fixtures.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "corpus.h"
#include "files/file_util.h"
#include "packing/packed_installer.h"
#include "program_runner.h"
#include "progress_recorder.h"
#include "scoped_temp_dir.h"

namespace {

using Report = ProgressReport;
using testing::ElementsAre;
using testing::IsEmpty;

using Recorder = ProgressRecorder;

// The four trailer bytes, lowest first: Trailer(100) is 64 00 00 00 in hex.
std::string Trailer(unsigned value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The inverse of Trailer, read from the last four bytes; file must hold at least four.
unsigned TrailerValue(const std::string& file) {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    // Going through unsigned char stops sign extension: a byte of 0x80 would otherwise set all the
    // higher bits of value too.
    value |= static_cast<unsigned>(static_cast<unsigned char>(file[file.size() - 4 + i])) << (8 * i);
  }
  return value;
}

Utils::UniqueHandle OpenForReading(const std::wstring& path) {
  return Utils::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
}

// A result of 0 or more is the archive's offset, with the file left positioned there; a negative
// one is a failure with a single report. The 16-byte contents make files of 20 bytes, the limit
// named in the failure texts.
TEST(SeekAppendedArchive, TrailerChecks) {
  ScopedTempDir dir(L"trailer");
  const struct {
    std::string content;
    int result;
    std::wstring text;  // the start of the failure text
  } cases[] = {
      {std::string(5, 'x') + Trailer(2), -2, L"GetFileSize failed, error="},  // 9 bytes
      {std::string(16, 'x') + Trailer(20), -5, L"invalid exeSize 20 >= 20"},
      {std::string(16, 'x') + Trailer(0xFFFFFFF0u), -5, L"invalid exeSize -16 >= 20"},
      {std::string(6, 'x') + Trailer(0), 0, L""},  // 10 bytes
      {std::string(16, 'x') + Trailer(6), 6, L""},
  };
  for (const auto& c : cases) {
    const std::wstring path = dir / L"packed.bin";
    ASSERT_EQ(Utils::WriteStringToFile(path, c.content), static_cast<int>(c.content.size()));
    Utils::UniqueHandle file = OpenForReading(path);
    ASSERT_TRUE(file);
    Recorder recorder;
    EXPECT_EQ(InstallUtils::SeekAppendedArchive(file.get(), recorder.callback()), c.result);
    if (c.result < 0) {
      // The report's number is -1 whichever result is returned, so the text alone tells the
      // failures apart.
      ASSERT_EQ(recorder.reports.size(), 1u) << c.result;
      EXPECT_EQ(recorder.reports[0].first, -1);
      EXPECT_EQ(recorder.reports[0].second.substr(0, c.text.size()), c.text);
    } else {
      EXPECT_THAT(recorder.reports, IsEmpty());
      LARGE_INTEGER position = {};
      const LARGE_INTEGER zero = {};
      // Moving by zero from the current position reads that position without changing it.
      ASSERT_TRUE(::SetFilePointerEx(file.get(), zero, &position, FILE_CURRENT));
      EXPECT_EQ(position.QuadPart, c.result);
    }
  }
  // An invalid handle fails at the size step with the same result as a file that is too short. The
  // null callback shows that reporting is optional.
  EXPECT_EQ(InstallUtils::SeekAppendedArchive(INVALID_HANDLE_VALUE, nullptr), -2);
}

TEST(PackedInstaller, ReleaseAndUnzipFailures) {
  ScopedTempDir dir(L"packed");
  const std::wstring missing = dir / L"missing.exe";
  Recorder recorder;
  EXPECT_EQ(InstallUtils::ReleaseZipFrom(missing, dir / L"out.zip", recorder.callback()), -1);
  EXPECT_EQ(InstallUtils::UnzipFilesFrom(missing, dir / L"out", recorder.callback(), 0, 100), -1);
  // Error 2 is ERROR_FILE_NOT_FOUND. Both functions word the failure alike, so one text serves for
  // both reports.
  const std::wstring openFailed = L"CreateFile '" + missing + L"' failed, error=2";
  EXPECT_THAT(recorder.reports, ElementsAre(Report(-1, openFailed), Report(-1, openFailed)));

  // An appended archive that is not a ZIP archive, and one of no bytes.
  const std::wstring notZip = dir / L"not-zip.exe";
  // Offset 100 is valid in this 154-byte file, so the trailer checks pass and the failure comes
  // from opening the 50 bytes as a ZIP archive.
  ASSERT_GT(Utils::WriteStringToFile(notZip, std::string(100, 'e') + std::string(50, 'z') +
                                                 Trailer(100)),
            0);
  Recorder extract;
  EXPECT_EQ(InstallUtils::UnzipFilesFrom(notZip, dir / L"out", extract.callback(), 0, 100), -7);
  ASSERT_EQ(extract.reports.size(), 1u);
  // The 16 characters compared stop at the first digit of the handle value, which can differ from
  // run to run.
  EXPECT_EQ(extract.reports[0].second.substr(0, 16), L"OpenZipHandle '0");

  const std::wstring empty = dir / L"empty.exe";
  // The trailer itself starts at 100, exactly where it says the archive does, which leaves zero
  // bytes for the archive.
  ASSERT_GT(Utils::WriteStringToFile(empty, std::string(100, 'e') + Trailer(100)), 0);
  Recorder release;
  EXPECT_EQ(InstallUtils::ReleaseZipFrom(empty, dir / L"out.zip", release.callback()), -5);
  EXPECT_THAT(release.reports,
              ElementsAre(Report(-1, L"no archive before the trailer, exeSize 100, size 104")));
  // The trailer is refused before the destination is created, so no empty out.zip is left behind.
  EXPECT_EQ(::GetFileAttributesW((dir / L"out.zip").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A trailer that puts the archive 2 GiB or more into the file (a sparse file
// here, so nothing of that size is written): the offset no longer fits the
// int result, so it is the trailer's failure with its report, never a
// negative number handed on as if it were a result.
TEST(PackedInstaller, ArchiveOffsetOfTwoGibibytesIsRefused) {
  ScopedTempDir dir(L"large");
  const std::wstring path = dir / L"large.exe";
  // 0x80000000 is the first offset an int cannot hold, and 0xFFFFFF00 would turn into -256. Both
  // lie inside their files, so it is the 2 GiB limit that refuses them and not the check against
  // the file size.
  const struct {
    unsigned exeSize;
    LONGLONG fileSize;
  } cases[] = {
      {0x80000000u, 0x80000000LL + 64},
      {0xFFFFFF00u, 0xFFFFFFF0LL},
  };
  for (const auto& c : cases) {
    {
      // This handle shares nothing, so the enclosing block must close it before OpenForReading can
      // open the same path.
      Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
      ASSERT_TRUE(file);
      LARGE_INTEGER at;
      // Writing the last four bytes alone gives the file its full size; the gap before them reads
      // as zeros.
      at.QuadPart = c.fileSize - 4;
      ASSERT_TRUE(::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN));
      const std::string trailer = Trailer(c.exeSize);
      DWORD written = 0;
      ASSERT_TRUE(::WriteFile(file.get(), trailer.data(), 4, &written, nullptr));
      ASSERT_EQ(written, 4u);
    }
    const std::wstring text =
        L"invalid exeSize " + std::to_wstring(c.exeSize) + L", an archive must start below 2 GiB";
    Utils::UniqueHandle file = OpenForReading(path);
    ASSERT_TRUE(file);
    Recorder seek;
    EXPECT_EQ(InstallUtils::SeekAppendedArchive(file.get(), seek.callback()), -5);
    EXPECT_THAT(seek.reports, ElementsAre(Report(-1, text)));
    // The handle was opened without delete sharing, so the DeleteFileW that ends this pass would
    // fail if it were still open.
    file.reset();

    Recorder unzip;
    EXPECT_EQ(InstallUtils::UnzipFilesFrom(path, dir / L"out", unzip.callback(), 0, 100), -5);
    EXPECT_THAT(unzip.reports, ElementsAre(Report(-1, text)));
    Recorder release;
    EXPECT_EQ(InstallUtils::ReleaseZipFrom(path, dir / L"out.zip", release.callback()), -5);
    EXPECT_THAT(release.reports, ElementsAre(Report(-1, text)));
    // Neither function may have created its destination, since the trailer is refused first.
    EXPECT_EQ(::GetFileAttributesW((dir / L"out").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetFileAttributesW((dir / L"out.zip").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(::DeleteFileW(path.c_str()));
  }
}

// Runs the archive commands through the real installer's command line, and
// through archive_command_runner.exe, which is built beside this test program
// and runs only the installer's start-up and the three commands.
class ArchiveCommands : public testing::TestWithParam<bool> {
 protected:
  ArchiveCommands() : m_profile(L"commands") {}

  static std::wstring Runner() {
    return GetParam() ? BuiltProgramPath(L"TavikInstaller.exe")
                      : Utils::GetModuleDirectory() + L"archive_command_runner.exe";
  }

  int Run(const std::wstring& program, const std::wstring& arguments,
          const std::wstring& workingDirectory) {
    // The log folder is added to each run here, so that LogLines and Logged read what the started
    // program wrote.
    const ProgramRun run =
        m_profile.Run(program, arguments + L" --log_dir=\"" + LogDir() + L"\"", workingDirectory);
    // A fatal ASSERT needs a function that returns void, so a program that did not start is
    // recorded here and the test goes on.
    EXPECT_TRUE(run.started) << testing::PrintToString(program);
    // Windows exit codes are unsigned; the cast brings a runner's -1 back from 0xFFFFFFFF.
    return static_cast<int>(run.exitCode);
  }

  // The exit code a failed command run ends with: the runner exits with the
  // command's result, the installer with its documented exit code.
  static int Result(int command, int installerExitCode) {
    // For a missing archive, Result(-1, 21) expects -1 from the runner and 21 from the installer.
    return GetParam() ? installerExitCode : command;
  }

  std::wstring LogDir() const { return m_profile.work() + L"\\log"; }
  std::vector<std::string> LogLines() const {
    return ReadLogLines(LogDir() + L"\\Qorvane3.0-installer.log");
  }
  // Searches the whole log and not just the last run's lines, so a test that runs several commands
  // needs a text that the earlier ones do not write.
  bool Logged(const std::string& text) const {
    for (const std::string& line : LogLines()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  TestUserProfile m_profile;
};

// Packs the program under test with a real archive, checks the bytes of the result, then lets the
// packed copy take its own archive out again, first as a file and then as a tree.
TEST_P(ArchiveCommands, PackCheckAndUnzipRoundTrip) {
  const std::wstring work = m_profile.work();
  const std::wstring zip = ArchiveFixture(L"zip/infozip.zip");
  ASSERT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + zip + L"\"", work), 0);

  const std::string runner = ReadWholeFile(Runner());
  const std::string archive = ReadWholeFile(zip);
  const std::wstring packedPath = work + L"\\output.exe";
  std::string packed = ReadWholeFile(packedPath);
  // The layout is program, archive, four-byte trailer. The trailer holds the program's size, which
  // is also the archive's offset.
  ASSERT_EQ(packed.size(), runner.size() + archive.size() + 4);
  EXPECT_EQ(packed.substr(0, runner.size()), runner);
  EXPECT_EQ(packed.substr(runner.size(), archive.size()), archive);
  EXPECT_EQ(TrailerValue(packed), runner.size());
  EXPECT_TRUE(Logged("CApplication::_RunPackZip"));

  // Packing again starts from a fresh copy: the output does not grow.
  ASSERT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + zip + L"\"", work), 0);
  // Comparing all the bytes also shows that the second run's trailer still holds the size of the
  // bare program.
  EXPECT_EQ(ReadWholeFile(packedPath), packed);

  // The packed copy runs and finds its own archive.
  ASSERT_EQ(Run(packedPath, L"--command=unpack --dest_path=\"" + work + L"\\copy.zip\"", work), 0);
  EXPECT_EQ(ReadWholeFile(work + L"\\copy.zip"), archive);
  EXPECT_TRUE(Logged("CApplication::_RunUnpack success"));

  ASSERT_EQ(Run(packedPath, L"--command=unzip --dest_dir=\"" + work + L"\\tree\"", work), 0);
  EXPECT_THAT(CompareTrees(ReferenceTree(L"infozip.zip"), work + L"\\tree"), IsEmpty());
  EXPECT_TRUE(Logged("CApplication::_RunUnzip success, "));

  // Default destinations: beside the program, named after it.
  ASSERT_EQ(Run(packedPath, L"--command=unpack", work), 0);
  // Without a destination option, output.exe gives output.zip for unpack and the folder
  // output_Unzip for unzip.
  EXPECT_EQ(ReadWholeFile(work + L"\\output.zip"), archive);
  ASSERT_EQ(Run(packedPath, L"--command=unzip", work), 0);
  EXPECT_THAT(CompareTrees(ReferenceTree(L"infozip.zip"), work + L"\\output_Unzip"), IsEmpty());
}

// With no --tavik_zip option, a run started in build\out\bin must find build\tavik.zip and write
// output.exe into that working folder.
TEST_P(ArchiveCommands, PackFindsTheArchiveTwoFoldersUp) {
  const std::wstring work = m_profile.work();
  const std::wstring bin = work + L"\\build\\out\\bin";
  // CreateDirectoryW makes one level at a time, so each parent has to be created before its child.
  ASSERT_TRUE(::CreateDirectoryW((work + L"\\build").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW((work + L"\\build\\out").c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(bin.c_str(), nullptr));
  ASSERT_TRUE(::CopyFileW(ArchiveFixture(L"zip/three.zip").c_str(),
                          (work + L"\\build\\tavik.zip").c_str(), FALSE));
  ASSERT_EQ(Run(Runner(), L"--command=pack", bin), 0);
  const std::string packed = ReadWholeFile(bin + L"\\output.exe");
  const std::string archive = ReadWholeFile(ArchiveFixture(L"zip/three.zip"));
  // The archive is located from the end, just ahead of the four trailer bytes, so the program's
  // size is not needed.
  EXPECT_EQ(packed.substr(packed.size() - 4 - archive.size(), archive.size()), archive);
}

TEST_P(ArchiveCommands, PackFailures) {
  const std::wstring work = m_profile.work();
  const std::wstring missing = work + L"\\missing.zip";
  EXPECT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + missing + L"\"", work), Result(-1, 21));
  EXPECT_TRUE(Logged("CApplication::_RunPackZip, tavikZipPath not exists, " +
                     Utils::WideToUtf8(missing)));

  const std::wstring empty = work + L"\\empty.zip";
  // WriteStringToFile returns the number of bytes written, so 0 is success for an empty string.
  ASSERT_EQ(Utils::WriteStringToFile(empty, std::string()), 0);
  // The empty archive exists, so the run gets past the missing-file check and stops at the size
  // step with a result of its own.
  EXPECT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + empty + L"\"", work), Result(-5, 25));
  EXPECT_TRUE(Logged("CApplication::_RunPackZip, GetFileSize failed, errno="));
}

TEST_P(ArchiveCommands, UnzipOfABrokenPackedFileLogsTheFailure) {
  const std::wstring work = m_profile.work();
  const std::wstring notZip = work + L"\\not-zip.zip";
  ASSERT_GT(Utils::WriteStringToFile(notZip, std::string(64, 'n')), 0);
  // Packing does not look at the archive's format: 64 bytes of 'n' are packed with success, and
  // the error shows up when the copy is unzipped.
  ASSERT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + notZip + L"\"", work), 0);
  EXPECT_EQ(Run(work + L"\\output.exe", L"--command=unzip", work), Result(-7, 47));
  // The expected text has to match the program's log letter for letter, "faied" included.
  EXPECT_TRUE(Logged("CApplication::_RunUnzip faied, OpenZipHandle '0x"));
  EXPECT_TRUE(Logged("Utils::UnzipHandle, the ZIP reader refused the archive: not a ZIP archive: "
                     "no end of central directory record in its last 64 KiB"));
}

// Archives written by others (tests/corpus), appended to a packed copy and
// extracted by its unzip command: the tree the reference tool extracts, or,
// where the archive is refused, a log line that names the cause.
TEST_P(ArchiveCommands, UnzipOfOthersArchivesMatchesTheReferenceOrNamesTheRefusal) {
  const std::wstring work = m_profile.work();
  int index = 0;
  for (const CorpusRecord& record : ReadCorpus(L"zip/")) {
    SCOPED_TRACE(Utils::WideToUtf8(record.archive));
    // Each pass overwrites output.exe, so the unzip below works on this record's archive.
    ASSERT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + CorpusArchive(record) + L"\"", work),
              0);
    // A folder for each record keeps one archive's files out of the next one's comparison.
    const std::wstring dest = work + L"\\corpus" + std::to_wstring(index++);
    // The number of lines before the run marks where its own lines begin, so that a refusal logged
    // for an earlier record is not counted again.
    const size_t logged = LogLines().size();
    const int exitCode =
        Run(work + L"\\output.exe", L"--command=unzip --dest_dir=\"" + dest + L"\"", work);
    // A record without a refusal text is one the program must extract just as the reference does.
    if (record.refusal.empty()) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_THAT(CompareWithReference(record, dest), IsEmpty());
      continue;
    }
    EXPECT_EQ(exitCode, Result(-7, 47));
    const std::string cause = ": " + Utils::WideToUtf8(record.refusal);
    const std::vector<std::string> lines = LogLines();
    int named = 0;
    for (size_t i = logged; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // Adds 1 for a line that has the refusal wording and also ends with the cause. The size test
      // must come before compare, because line.size() - cause.size() would wrap for a line shorter
      // than the cause.
      named += line.find("Utils::UnzipHandle, the ZIP reader refused ") != std::string::npos &&
               line.size() >= cause.size() &&
               line.compare(line.size() - cause.size(), cause.size(), cause) == 0;
    }
    // The cause must be logged exactly once: 0 means it was not named, 2 that it was reported
    // twice.
    EXPECT_EQ(named, 1) << "cause: " << cause;
  }
}

TEST_P(ArchiveCommands, UnpackToAnUnusableDestinationFails) {
  const std::wstring work = m_profile.work();
  ASSERT_EQ(Run(Runner(), L"--command=pack --tavik_zip=\"" + ArchiveFixture(L"zip/three.zip") + L"\"",
                work),
            0);
  // The parent folder does not exist, so the copy cannot be created although the packed archive
  // itself is good.
  const std::wstring unusable = work + L"\\missing-folder\\copy.zip";
  EXPECT_EQ(Run(work + L"\\output.exe", L"--command=unpack --dest_path=\"" + unusable + L"\"", work),
            Result(-7, 37));
  EXPECT_EQ(::GetFileAttributesW(unusable.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Each test runs once per program, true for the installer and false for the runner; the name
// function makes the test names end in Installer or Runner instead of an index.
INSTANTIATE_TEST_SUITE_P(Programs, ArchiveCommands, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Installer" : "Runner");
                         });

}  // namespace
