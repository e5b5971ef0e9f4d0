// Whole-file reads and writes, the 7z signature check, directory creation,
// deletion and probing, and free space.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "base/path_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "files/disk_space.h"
#include "files/file_util.h"
#include "scoped_temp_dir.h"

namespace {

// The result is the number of bytes read, 0 for an empty file and -1 on failure. In the last two
// cases the output keeps its old content, so callers have to look at the result before using the
// text.
TEST(Files, ReadFileToStringCodes) {
  ScopedTempDir dir(L"files");
  // The length is given because the text holds a null byte, where the plain constructor would
  // stop: 5 + 1 + 4 + 2 + 4 = 16 bytes.
  const std::string content("bytes\0with\r\nnull", 16);
  ASSERT_TRUE(WriteTestFile(dir / L"data.bin", content));
  ASSERT_TRUE(WriteTestFile(dir / L"empty.bin", ""));

  std::string out = "untouched";
  EXPECT_EQ(Utils::ReadFileToString(dir / L"data.bin", out), 16);
  EXPECT_EQ(out, content);

  out = "untouched";
  EXPECT_EQ(Utils::ReadFileToString(dir / L"empty.bin", out), 0);
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(Utils::ReadFileToString(dir / L"missing.bin", out), -1);
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(Utils::ReadFileToString(dir.path(), out), -1);  // a directory is no file
  EXPECT_EQ(out, "untouched");
}

TEST(Files, WriteStringToFileCodes) {
  ScopedTempDir dir(L"files");
  // Three mark bytes, four letters and a null make 8. The bytes go to disk as given, with neither
  // the mark nor the null dropped.
  const std::string content("\xEF\xBB\xBF" "text\0", 8);
  EXPECT_EQ(Utils::WriteStringToFile(dir / L"out.bin", content), 8);
  EXPECT_EQ(ReadWholeFile(dir / L"out.bin"), content);
  // Rewriting truncates; empty data leaves an empty file.
  EXPECT_EQ(Utils::WriteStringToFile(dir / L"out.bin", "ab"), 2);
  EXPECT_EQ(ReadWholeFile(dir / L"out.bin"), "ab");
  EXPECT_EQ(Utils::WriteStringToFile(dir / L"out.bin", ""), 0);
  EXPECT_TRUE(Utils::PathExists(dir / L"out.bin"));
  EXPECT_EQ(ReadWholeFile(dir / L"out.bin"), "");
  // Missing parent folders are not created by the write; the caller has to ensure the directory
  // first.
  EXPECT_EQ(Utils::WriteStringToFile(dir / L"no\\such\\dir\\out.bin", "x"), -1);
}

TEST(Files, StreamSizeRestoresThePosition) {
  ScopedTempDir dir(L"files");
  ASSERT_TRUE(WriteTestFile(dir / L"f.bin", "0123456789"));
  FILE* stream = ::_wfopen((dir / L"f.bin").c_str(), L"rb");
  ASSERT_NE(stream, nullptr);
  // Starting at offset 3 shows both halves of the contract: the size is that of the whole file,
  // 10, not the 7 bytes left, and the position is back at 3 afterwards.
  std::fseek(stream, 3, SEEK_SET);
  EXPECT_EQ(Utils::GetStreamSize(stream), 10);
  EXPECT_EQ(std::ftell(stream), 3);
  std::fclose(stream);
  EXPECT_EQ(Utils::GetStreamSize(nullptr), -1);
}

TEST(Files, Is7zFileLooksAtTheSixByteSignature) {
  ScopedTempDir dir(L"files");
  const std::string signature("\x37\x7A\xBC\xAF\x27\x1C", 6);
  ASSERT_TRUE(WriteTestFile(dir / L"exact.7z", signature));
  ASSERT_TRUE(WriteTestFile(dir / L"longer.7z", signature + std::string("\0\x04rest", 6)));
  // Five of the six signature bytes: a file too short to hold the signature is answered with
  // false.
  ASSERT_TRUE(WriteTestFile(dir / L"short.7z", signature.substr(0, 5)));
  ASSERT_TRUE(WriteTestFile(dir / L"zip.zip", "PK\x03\x04\x14\x00"));
  EXPECT_TRUE(Utils::Is7zFile(dir / L"exact.7z"));
  EXPECT_TRUE(Utils::Is7zFile(dir / L"longer.7z"));
  EXPECT_FALSE(Utils::Is7zFile(dir / L"short.7z"));
  EXPECT_FALSE(Utils::Is7zFile(dir / L"zip.zip"));
  EXPECT_FALSE(Utils::Is7zFile(dir / L"missing.7z"));
}

// The second argument decides what happens when a file occupies the path. With false the call
// fails and the file keeps its content; with true the file gives way to a directory. A directory
// that already exists counts as success.
TEST(Directories, EnsureDirectoryCreatesParentsAndCanReplaceAFile) {
  ScopedTempDir dir(L"dirs");
  EXPECT_TRUE(Utils::EnsureDirectory(dir.path(), false));
  EXPECT_TRUE(Utils::EnsureDirectory(dir / L"a\\b\\c", false));
  EXPECT_TRUE(Utils::IsDirectory(dir / L"a\\b\\c"));

  ASSERT_TRUE(WriteTestFile(dir / L"blocker", "file"));
  EXPECT_FALSE(Utils::EnsureDirectory(dir / L"blocker", false));
  EXPECT_EQ(ReadWholeFile(dir / L"blocker"), "file");
  EXPECT_TRUE(Utils::EnsureDirectory(dir / L"blocker", true));
  EXPECT_TRUE(Utils::IsDirectory(dir / L"blocker"));
}

// Windows refuses to delete a file that carries the read-only attribute, so the deletion has to
// clear it first, at any depth. A hidden file is included because it must not be passed over
// either.
TEST(Directories, DeleteDirectoryTreeRemovesReadOnlyFilesAndNestedFolders) {
  ScopedTempDir dir(L"dirs");
  const std::wstring root = dir / L"root";
  ASSERT_TRUE(Utils::EnsureDirectory(root + L"\\a\\b", false));
  ASSERT_TRUE(WriteTestFile(root + L"\\top.txt", "x"));
  ASSERT_TRUE(WriteTestFile(root + L"\\a\\b\\ro.txt", "x"));
  ASSERT_TRUE(WriteTestFile(root + L"\\a\\hidden-ro.txt", "x"));
  ::SetFileAttributesW((root + L"\\a\\b\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  ::SetFileAttributesW((root + L"\\a\\hidden-ro.txt").c_str(),
                       FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(Utils::DeleteDirectoryTree(root));
  EXPECT_FALSE(Utils::PathExists(root));
  // Missing and empty paths are no failure.
  EXPECT_TRUE(Utils::DeleteDirectoryTree(root));
  EXPECT_TRUE(Utils::DeleteDirectoryTree(L""));
}

// True does not mean that the tree is gone. One file in use does not stop the removal of the
// others, and a caller that needs the path to be free has to check for it afterwards.
TEST(Directories, DeleteDirectoryTreeLeavesWhatIsHeldOpenAndStillAnswersTrue) {
  ScopedTempDir dir(L"dirs");
  const std::wstring root = dir / L"root";
  ASSERT_TRUE(Utils::EnsureDirectory(root + L"\\busy", false));
  ASSERT_TRUE(WriteTestFile(root + L"\\busy\\open.txt", "x"));
  ASSERT_TRUE(WriteTestFile(root + L"\\free.txt", "x"));
  {
    // The handle shares reading but not deletion, so deleting the file fails for as long as it is
    // open. The inner scope closes it before the second attempt, which then removes the rest.
    Utils::UniqueHandle held(::CreateFileW((root + L"\\busy\\open.txt").c_str(), GENERIC_READ,
                                           FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.valid());
    EXPECT_TRUE(Utils::DeleteDirectoryTree(root));
    EXPECT_TRUE(Utils::PathExists(root + L"\\busy\\open.txt"));
    EXPECT_FALSE(Utils::PathExists(root + L"\\free.txt"));
  }
  EXPECT_TRUE(Utils::DeleteDirectoryTree(root));
  EXPECT_FALSE(Utils::PathExists(root));
}

TEST(Directories, IsDirectoryWritableProbesAndCleansUp) {
  ScopedTempDir dir(L"dirs");
  EXPECT_TRUE(Utils::IsDirectoryWritable(dir.path()));
  // The probe may not leave its file behind in the directory it was asked about.
  EXPECT_FALSE(Utils::PathExists(dir / L"writable_test.txt"));
  EXPECT_FALSE(Utils::IsDirectoryWritable(dir / L"missing"));
}

TEST(DiskSpace, FreeSpaceOfAnExistingAndAMissingDirectory) {
  ScopedTempDir dir(L"disk");
  uint64_t bytes = 0;
  ASSERT_TRUE(Utils::GetDiskFreeBytes(dir.path(), bytes));
  EXPECT_GT(bytes, 0u);
  double mb = 0;
  // The comparison below turns bytes into megabytes in two steps: 1610612736 bytes shifted by 10
  // are 1572864 KB, and divided by 1024.0 they give 1536 MB, keeping any fraction.
  ASSERT_TRUE(Utils::GetDiskFreeMB(dir.path(), mb));
  // Both reads may see other writers in between; they agree to within 64 MB.
  EXPECT_NEAR(mb, static_cast<double>(bytes >> 10) / 1024.0, 64.0);
  // The query does not climb to an existing parent. For a folder that is yet to be created, the
  // caller has to ask about one that exists.
  EXPECT_FALSE(Utils::GetDiskFreeBytes(dir / L"missing\\deeper", bytes));
  EXPECT_FALSE(Utils::GetDiskFreeMB(dir / L"missing\\deeper", mb));
}

}  // namespace
