// Embedded resources read into memory or extracted to files, and the version
// resource's string table. The resources come from core_utils_tests.rc.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/resource_util.h"
#include "base/path_util.h"
#include "file_test_util.h"
#include "files/directory_util.h"
#include "files/file_version_info.h"
#include "scoped_temp_dir.h"

namespace {

// These tests load binary resources from the test program itself and compare bytes, return codes
// and error values with fixed expectations. The loading test keeps one output string across its
// calls, so a call that must not write is caught by the text left from before. The extraction
// tests write into a temporary folder and read the file back. The version tests read the string
// table of the running executable, then try files from which no such table can be read.
constexpr WORD kBomResource = 301;
constexpr WORD kEmptyResource = 302;
constexpr WORD kPayloadResource = 303;
constexpr WORD kShortBomResource = 304;
constexpr WORD kMissingResource = 399;
// The length is passed because the text holds a null byte: without it the string would end after
// the 7 characters of "payload". The parts add up as 7 + 4 single bytes + 6 for " bytes" + 2 for
// the line break = 19.
const std::string kPayload("payload\0\x01\x02\xff bytes\r\n", 19);

// A null name gives the module of the running executable, into which the test resources are
// linked.
HMODULE Self() { return ::GetModuleHandleW(nullptr); }

TEST(LoadResource, CodesAndByteOrderMark) {
  std::string out = "untouched";
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kMissingResource, L"BIN", out, false), -1);
  // The id exists, but under another type. Id and type must both match, otherwise the answer is -1
  // as for an unknown id.
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kPayloadResource, L"OTHER", out, false), -1);
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kEmptyResource, L"BIN", out, true), 0);
  EXPECT_EQ(out, "untouched");

  // Success returns the number of bytes. Stripping is requested here too, yet data without a
  // byte-order mark stays whole, and the null byte inside does not end the copy.
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kPayloadResource, L"BIN", out, true), 19);
  EXPECT_EQ(out, kPayload);

  std::string withBom;
  const int full = Utils::LoadResourceToString(Self(), kBomResource, L"BIN", withBom, false);
  // More than 3 bytes are required so that something remains after the mark and the comparison of
  // the stripped text below is not between empty strings.
  ASSERT_GT(full, 3);
  EXPECT_EQ(withBom.substr(0, 3), "\xEF\xBB\xBF");
  std::string stripped;
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kBomResource, L"BIN", stripped, true), full - 3);
  EXPECT_EQ(stripped, withBom.substr(3));

  // Two bytes are too few to be a byte-order mark: both stay.
  EXPECT_EQ(Utils::LoadResourceToString(Self(), kShortBomResource, L"BIN", out, true), 2);
  EXPECT_EQ(out, "\xEF\xBB");
}

TEST(ExtractResource, WritesTheBytesAndOverwrites) {
  ScopedTempDir dir(L"res");
  const std::wstring path = dir / L"out.bin";
  // The old file is longer than the payload: if it were not cut on opening, 100 - 19 = 81 bytes of
  // 'o' would remain behind the new content.
  ASSERT_TRUE(WriteTestFile(path, std::string(100, 'o')));
  EXPECT_EQ(Utils::ExtractResourceToFile(Self(), kPayloadResource, L"BIN", path), 0);
  EXPECT_EQ(ReadWholeFile(path), kPayload);
}

TEST(ExtractResource, FailureCodesLeaveAnEmptyFileBehind) {
  ScopedTempDir dir(L"res");
  const std::wstring missing = dir / L"missing.bin";
  ASSERT_TRUE(WriteTestFile(missing, "old content"));
  // The target is emptied before the resource turns out to be missing, so a caller loses the old
  // content even on failure.
  EXPECT_EQ(Utils::ExtractResourceToFile(Self(), kMissingResource, L"BIN", missing), -2);
  EXPECT_TRUE(Utils::PathExists(missing));
  EXPECT_EQ(ReadWholeFile(missing), "");

  const std::wstring empty = dir / L"empty.bin";
  EXPECT_EQ(Utils::ExtractResourceToFile(Self(), kEmptyResource, L"BIN", empty), -4);
  EXPECT_TRUE(Utils::PathExists(empty));
  EXPECT_EQ(ReadWholeFile(empty), "");

  // Parent folders are not created on the way; a target that cannot be opened gives -1, before the
  // resource matters.
  EXPECT_EQ(Utils::ExtractResourceToFile(Self(), kPayloadResource, L"BIN",
                                         dir / L"no\\such\\dir\\out.bin"),
            -1);
}

TEST(ExtractResource, FailuresCarryTheErrorOfTheCallThatFailed) {
  ScopedTempDir dir(L"res");
  ASSERT_TRUE(Utils::EnsureDirectory(dir / L"folder", false));
  const struct {
    const char* name;
    WORD id;
    std::wstring path;
    int result;
    DWORD error;
  } cases[] = {
      {"written", kPayloadResource, dir / L"out.bin", 0, ERROR_SUCCESS},
      {"missing folder", kPayloadResource, dir / L"no\\such\\dir\\out.bin", -1,
       ERROR_PATH_NOT_FOUND},
      {"a folder in the file's place", kPayloadResource, dir / L"folder", -1, ERROR_ACCESS_DENIED},
      {"no such resource", kMissingResource, dir / L"missing.bin", -2,
       ERROR_RESOURCE_NAME_NOT_FOUND},
      {"empty resource", kEmptyResource, dir / L"empty.bin", -4, ERROR_INVALID_DATA},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A start value that no case expects, so the "written" case also proves that success stores
    // ERROR_SUCCESS.
    DWORD error = 12345;
    EXPECT_EQ(Utils::ExtractResourceToFile(Self(), c.id, L"BIN", c.path, &error), c.result);
    EXPECT_EQ(error, c.error);
    // The thread's last error says the same after a failure, although the
    // file was closed since.
    if (c.result != 0) {
      EXPECT_EQ(::GetLastError(), c.error);
    }
  }
}

TEST(FileVersion, ReadsTheFirstTranslationsTable) {
  Utils::FileVersionInfo info;
  // Filled in advance, to tell a field that was left alone from one that was overwritten with
  // empty text.
  info.m_comments = L"kept";
  info.m_specialBuild = L"kept";
  ASSERT_TRUE(Utils::ReadFileVersionInfo(Utils::GetModulePath(), info));
  EXPECT_EQ(info.m_companyName, L"Orsendale Test Co.");
  EXPECT_EQ(info.m_fileDescription, L"Core utilities tests");
  EXPECT_EQ(info.m_fileVersion, L"4.9.5.0");
  EXPECT_EQ(info.m_internalName, L"core_utils_tests");
  EXPECT_EQ(info.m_legalCopyright, L"Copyright (C) Orsendale");
  EXPECT_EQ(info.m_originalFilename, L"core_utils_tests.exe");
  EXPECT_EQ(info.m_productName, L"Qorvane test");
  EXPECT_EQ(info.m_productVersion, L"4.9.5");
  // Keys the table lacks leave their fields alone.
  EXPECT_EQ(info.m_comments, L"kept");
  EXPECT_EQ(info.m_specialBuild, L"kept");
  EXPECT_EQ(info.m_legalTrademarks, L"");
}

TEST(FileVersion, FailsWithoutVersionResourceOrTranslation) {
  ScopedTempDir dir(L"ver");
  ASSERT_TRUE(WriteTestFile(dir / L"plain.txt", "no resources"));
  Utils::FileVersionInfo info;
  info.m_productName = L"kept";
  EXPECT_FALSE(Utils::ReadFileVersionInfo(dir / L"plain.txt", info));
  EXPECT_FALSE(Utils::ReadFileVersionInfo(dir / L"missing.exe", info));
  // The file name is appended without a separator, so GetModuleDirectory is relied on to end in
  // one.
  EXPECT_FALSE(Utils::ReadFileVersionInfo(Utils::GetModuleDirectory() + L"no_translation.dll", info));
  EXPECT_EQ(info.m_productName, L"kept");
}

}  // namespace
