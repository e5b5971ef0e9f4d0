// The ZIP reader on archives made by zip, 7-Zip and Python's zipfile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "archive_fixtures.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "parsing/zip/zip_entry_data.h"
#include "scoped_temp_dir.h"
#include "zip/zip_reader.h"

namespace {

struct ZipCloser {
  void operator()(ZipArchive* zip) const { CloseZip(zip); }
};
using UniqueZip = std::unique_ptr<ZipArchive, ZipCloser>;

constexpr unsigned kEmbeddedPrefix = 500000;

std::vector<ZipEntry> AllEntries(HZIP zip) {
  ZipEntry count;
  EXPECT_EQ(GetZipItem(zip, -1, count), kZipOk);
  std::vector<ZipEntry> entries;
  for (int i = 0; i < count.m_index; ++i) {
    ZipEntry entry;
    EXPECT_EQ(GetZipItem(zip, i, entry), kZipOk) << i;
    entries.push_back(entry);
  }
  return entries;
}

std::map<std::wstring, ZipEntry> EntriesByName(HZIP zip) {
  std::map<std::wstring, ZipEntry> byName;
  for (const ZipEntry& entry : AllEntries(zip)) byName[entry.m_name] = entry;
  return byName;
}

Utils::UniqueHandle OpenForReading(const std::wstring& path) {
  return Utils::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
}

void SetPosition(HANDLE file, long long position) {
  LARGE_INTEGER to;
  to.QuadPart = position;
  ASSERT_TRUE(::SetFilePointerEx(file, to, nullptr, FILE_BEGIN));
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
  return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

TEST(ZipReader, OpensFromPathHandleAndMemoryAlike) {
  const std::wstring path = ArchiveFixture(L"zip/python.zip");
  UniqueZip fromPath(OpenZip(path.c_str(), nullptr));
  ASSERT_TRUE(fromPath);

  Utils::UniqueHandle file = OpenForReading(path);
  ASSERT_TRUE(file);
  UniqueZip fromHandle(OpenZipHandle(file.get(), nullptr));
  ASSERT_TRUE(fromHandle);

  const std::string bytes = ReadWholeFile(path);
  UniqueZip fromMemory(OpenZipMemory(bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(fromMemory);

  const std::vector<ZipEntry> expected = AllEntries(fromPath.get());
  ASSERT_EQ(expected.size(), 7u);
  for (HZIP other : {fromHandle.get(), fromMemory.get()}) {
    const std::vector<ZipEntry> entries = AllEntries(other);
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].m_index, static_cast<int>(i));
      EXPECT_EQ(entries[i].m_name, expected[i].m_name);
      EXPECT_EQ(entries[i].m_attributes, expected[i].m_attributes);
      EXPECT_EQ(entries[i].m_uncompressedSize, expected[i].m_uncompressedSize);
      EXPECT_TRUE(SameTime(entries[i].m_modificationTime, expected[i].m_modificationTime));
    }
  }
}

TEST(ZipReader, DescribesDosHostEntries) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/python.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  auto entries = EntriesByName(zip.get());
  const struct {
    const wchar_t* name;
    DWORD attributes;
    DWORD size;
  } cases[] = {
      {L"folder/", FILE_ATTRIBUTE_DIRECTORY, 0},
      {L"folder/deflated.txt", FILE_ATTRIBUTE_ARCHIVE, 16262},
      {L"folder/stored.bin", FILE_ATTRIBUTE_ARCHIVE, 3000},
      {L"readonly.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 10},
      {L"hidden.txt", FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN, 7},
      {L"empty.txt", FILE_ATTRIBUTE_ARCHIVE, 0},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(entries.count(c.name), 1u) << c.name;
    const ZipEntry& entry = entries[c.name];
    EXPECT_EQ(entry.m_attributes, c.attributes) << c.name;
    EXPECT_EQ(entry.m_uncompressedSize, c.size) << c.name;
  }
  EXPECT_EQ(entries[L"folder/stored.bin"].m_compressedSize, 3000u);
  EXPECT_LT(entries[L"folder/deflated.txt"].m_compressedSize, 16262u);

  // 2020-05-17 08:30:42 local time, in UTC, for all three times.
  SYSTEMTIME local = {2020, 5, 0, 17, 8, 30, 42, 0};
  FILETIME localTime;
  FILETIME utc;
  ASSERT_TRUE(::SystemTimeToFileTime(&local, &localTime));
  ASSERT_TRUE(::LocalFileTimeToFileTime(&localTime, &utc));
  const ZipEntry& plain = entries[L"readonly.txt"];
  EXPECT_TRUE(SameTime(plain.m_modificationTime, utc));
  EXPECT_TRUE(SameTime(plain.m_accessTime, utc));
  EXPECT_TRUE(SameTime(plain.m_creationTime, utc));
}

TEST(ZipReader, ExtendedTimestampReplacesTheDosTimes) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/python.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  auto entries = EntriesByName(zip.get());
  const ZipEntry& stamped = entries[L"stamped.txt"];
  // The times the fixture wrote into the entry's "UT" block.
  EXPECT_EQ(UnixSeconds(stamped.m_modificationTime), 1600000000);
  EXPECT_EQ(UnixSeconds(stamped.m_accessTime), 1600000100);
  EXPECT_EQ(UnixSeconds(stamped.m_creationTime), 1500000000);
}

TEST(ZipReader, DescribesUnixHostEntries) {
  // Info-ZIP and 7-Zip on Linux: Unix modes in the high half of the attributes.
  for (const wchar_t* archive : {L"zip/infozip.zip", L"zip/7zip.zip"}) {
    UniqueZip zip(OpenZip(ArchiveFixture(archive).c_str(), nullptr));
    ASSERT_TRUE(zip) << archive;
    auto entries = EntriesByName(zip.get());
    EXPECT_EQ(entries[L"readonly.txt"].m_attributes,
              DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE})
        << archive;
    EXPECT_EQ(entries[L"docs/nested/"].m_attributes,
              DWORD{FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE})
        << archive;
    EXPECT_EQ(entries[L"scripts/run.sh"].m_attributes, DWORD{FILE_ATTRIBUTE_ARCHIVE}) << archive;
    EXPECT_EQ(entries.count(L"\u00fcnicode/\u540d\u524d \u00e9.txt"), 1u) << archive;
    // The fixture tree's times; 7-Zip writes no "UT" block, so its entries
    // carry the DOS time, which counts in steps of two seconds.
    EXPECT_EQ(UnixSeconds(entries[L"readme.txt"].m_modificationTime), 1623760496) << archive;
    EXPECT_NEAR(UnixSeconds(entries[L"bin/data.bin"].m_modificationTime), 1546398245, 1) << archive;
  }
}

TEST(ZipReader, ArchiveInsideALargerFileOpensFromPathAndFromAnyEarlierPosition) {
  const std::wstring path = ArchiveFixture(L"embedded.bin");
  UniqueZip plain(OpenZip(ArchiveFixture(L"zip/infozip.zip").c_str(), nullptr));
  ASSERT_TRUE(plain);
  const std::vector<ZipEntry> expected = AllEntries(plain.get());

  UniqueZip fromPath(OpenZip(path.c_str(), nullptr));
  ASSERT_TRUE(fromPath);
  EXPECT_EQ(AllEntries(fromPath.get()).size(), expected.size());

  Utils::UniqueHandle file = OpenForReading(path);
  ASSERT_TRUE(file);
  for (long long position : {0LL, 1234LL, static_cast<long long>(kEmbeddedPrefix)}) {
    SetPosition(file.get(), position);
    UniqueZip zip(OpenZipHandle(file.get(), nullptr));
    ASSERT_TRUE(zip) << position;
    const std::vector<ZipEntry> entries = AllEntries(zip.get());
    ASSERT_EQ(entries.size(), expected.size()) << position;
    ScopedTempDir dir(L"embedded");
    ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
    for (const ZipEntry& entry : entries) {
      EXPECT_EQ(UnzipItem(zip.get(), entry.m_index, entry.m_name.c_str()), kZipOk)
          << position << " " << testing::PrintToString(entry.m_name);
    }
    EXPECT_EQ(ReadWholeFile(dir / L"readme.txt"),
              ReadWholeFile(ReferenceTree(L"infozip.zip") + L"\\readme.txt"));
  }
}

TEST(ZipReader, FindsTheEndRecordBeforeALongComment) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/comment.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  EXPECT_EQ(AllEntries(zip.get()).size(), 17u);
}

// Info-ZIP stores names as the file system gives them, without the UTF-8
// flag: bytes that are not well-formed UTF-8 are read in code page 437, the
// format's default; a well-formed UTF-8 name is read as UTF-8, as before.
TEST(ZipReader, NamesWithoutTheUtf8FlagAreReadInCodePage437) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/cp437.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  std::set<std::wstring> names;
  for (const auto& [name, entry] : EntriesByName(zip.get())) names.insert(name);
  EXPECT_EQ(names, (std::set<std::wstring>{L"caf\u00e9.txt", L"\u00c4\u00d6\u00dc/",
                                           L"\u00c4\u00d6\u00dc/stra\u00dfe.txt",
                                           L"\u00e9t\u00e9.txt"}));
}

TEST(ZipReader, ArchiveWithoutEntries) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/empty.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ZipEntry entry;
  entry.m_name = L"stale";
  entry.m_attributes = 7;
  EXPECT_EQ(GetZipItem(zip.get(), -1, entry), kZipOk);
  EXPECT_EQ(entry.m_index, 0);
  EXPECT_EQ(entry.m_name, L"");
  EXPECT_EQ(entry.m_attributes, 0u);
  EXPECT_EQ(GetZipItem(zip.get(), 0, entry), kZipErrArguments);
}

TEST(ZipReader, RefusesInputsItCannotRead) {
  const struct {
    const wchar_t* path;
    const char* why;
  } cases[] = {
      {L"zip/multidisk.zip", "end record names a second disk"},
      {L"zip/truncated.zip", "no end record"},
      {L"7z/lzma.7z", "not a zip archive"},
      {L"zip/no-such-file.zip", "missing file"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OpenZip(ArchiveFixture(c.path).c_str(), nullptr), nullptr) << c.why;
    EXPECT_EQ(FormatZipMessage(kZipLastResult), L"Couldn't create/open file") << c.why;
  }
  const char tiny[] = "PK\x05\x06";
  EXPECT_EQ(OpenZipMemory(tiny, 4, nullptr), nullptr);
  EXPECT_EQ(OpenZipMemory(nullptr, 0, nullptr), nullptr);
}

// Each refusal says its cause in words: what the archive is not, how it is
// damaged, how an entry is encrypted, which method (number and name) it uses.
TEST(ZipReader, RefusalsNameTheirCause) {
  const std::wstring unsupported = L"), which is not supported: only stored (0) and Deflate (8) "
                                   L"entries are read";
  const std::wstring noPassword = L", and no password is taken";
  const struct {
    const wchar_t* path;
    int entry;  // -1: opening refuses the archive
    ZRESULT result;
    std::wstring why;
  } cases[] = {
      {L"7z/lzma.7z", -1, kZipErrOpenFile,
       L"not a ZIP archive: no end of central directory record in its last 64 KiB"},
      {L"zip/truncated.zip", -1, kZipErrOpenFile,
       L"not a ZIP archive: no end of central directory record in its last 64 KiB"},
      {L"zip/multidisk.zip", -1, kZipErrOpenFile,
       L"the archive spans several disks (split or spanned), which is not supported"},
      {L"zip/refused/encrypted_directory.zip", -1, kZipErrPassword,
       L"the central directory is encrypted" + noPassword},
      {L"zip/encrypted.zip", 0, kZipErrPassword,
       L"the entry is encrypted (traditional PKWARE encryption)" + noPassword},
      {L"zip/refused/aes.zip", 0, kZipErrPassword,
       L"the entry is encrypted (WinZip AES, method 99)" + noPassword},
      {L"zip/refused/bzip2.zip", 1, kZipErrFlate,
       L"the entry is compressed with method 12 (BZip2" + unsupported},
      {L"zip/refused/lzma.zip", 1, kZipErrFlate,
       L"the entry is compressed with method 14 (LZMA" + unsupported},
      {L"zip/refused/ppmd.zip", 0, kZipErrFlate,
       L"the entry is compressed with method 98 (PPMd" + unsupported},
      {L"zip/crc_damaged.zip", 1, kZipErrCorrupt,
       L"damaged: the entry's data does not match its CRC-32 or size"},
  };
  ScopedTempDir dir(L"refusals");
  for (const auto& c : cases) {
    UniqueZip zip(OpenZip(ArchiveFixture(c.path).c_str(), nullptr));
    if (c.entry < 0) {
      EXPECT_FALSE(zip) << Utils::WideToUtf8(c.path);
      EXPECT_EQ(FormatZipMessage(kZipLastResult), FormatZipMessage(c.result));
      EXPECT_EQ(DescribeZipRefusal(), c.why);
      continue;
    }
    ASSERT_TRUE(zip) << Utils::WideToUtf8(c.path);
    EXPECT_EQ(DescribeZipRefusal(), L"no refusal");
    ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
    ZipEntry entry;
    ASSERT_EQ(GetZipItem(zip.get(), c.entry, entry), kZipOk);
    EXPECT_EQ(UnzipItem(zip.get(), c.entry, entry.m_name.c_str()), c.result)
        << Utils::WideToUtf8(c.path);
    EXPECT_EQ(DescribeZipRefusal(), c.why);
    std::string data;
    EXPECT_EQ(UnzipItemToMemory(zip.get(), c.entry, data), c.result);
    EXPECT_EQ(DescribeZipRefusal(), c.why);
  }
}

// End records that do not fit the archive: the cause names what is wrong.
TEST(ZipReader, DamagedEndRecordsAreNamed) {
  const std::string original = ReadWholeFile(ArchiveFixture(L"zip/three.zip"));
  const size_t end = original.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  auto add = [&end](std::string& bytes, size_t field, long long delta) {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<unsigned char>(bytes[end + field + i]) << (8 * i);
    value = static_cast<unsigned>(value + delta);
    for (int i = 0; i < 4; ++i) bytes[end + field + i] = static_cast<char>(value >> (8 * i));
  };
  constexpr size_t kSize = 12;
  constexpr size_t kOffset = 16;
  const struct {
    long long sizeDelta;
    long long offsetDelta;
    std::wstring why;
  } cases[] = {
      {0, 100000, L"damaged: its end record places the central directory outside the archive"},
      // A directory one byte longer that starts one byte earlier.
      {1, -1, L"damaged: its central directory does not begin with a file header"},
      {-46 * 3, 0, L"damaged: its end record counts more entries than its central directory holds"},
  };
  for (const auto& c : cases) {
    std::string bytes = original;
    add(bytes, kSize, c.sizeDelta);
    add(bytes, kOffset, c.offsetDelta);
    EXPECT_EQ(OpenZipMemory(bytes.data(), bytes.size(), nullptr), nullptr) << c.offsetDelta;
    EXPECT_EQ(DescribeZipRefusal(), c.why);
  }
}

// ZIP64 end records and extra fields, as streaming writers leave them on
// small archives, also after other data (found beside the locator).
TEST(ZipReader, ReadsZip64EndRecordsAndExtraFields) {
  for (const wchar_t* name : {L"zip64_infozip_stdin.zip", L"zip64_infozip.zip",
                              L"zip64_python_stream.zip"}) {
    UniqueZip zip(OpenZip(ArchiveFixture(std::wstring(L"zip/") + name).c_str(), nullptr));
    ASSERT_TRUE(zip) << Utils::WideToUtf8(name) << ": " << Utils::WideToUtf8(DescribeZipRefusal());
    for (const ZipEntry& entry : AllEntries(zip.get())) {
      if (entry.m_attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      std::string data;
      EXPECT_EQ(UnzipItemToMemory(zip.get(), entry.m_index, data), kZipOk)
          << Utils::WideToUtf8(entry.m_name);
      EXPECT_EQ(data, ReadWholeFile(ReferenceTree(name) + L"\\" + entry.m_name));
      EXPECT_EQ(entry.m_uncompressedSize, data.size());
    }
  }
  UniqueZip embedded(OpenZip(ArchiveFixture(L"zip64_embedded.bin").c_str(), nullptr));
  ASSERT_TRUE(embedded) << Utils::WideToUtf8(DescribeZipRefusal());
  std::string readme;
  int index = -1;
  ZipEntry entry;
  ASSERT_EQ(FindZipItem(embedded.get(), L"readme.txt", false, index, entry), kZipOk);
  EXPECT_EQ(UnzipItemToMemory(embedded.get(), index, readme), kZipOk);
  EXPECT_EQ(readme, ReadWholeFile(ReferenceTree(L"zip64_infozip.zip") + L"\\readme.txt"));
}

TEST(ZipReader, HandleWhosePositionCannotBeQueried) {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  ASSERT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
  Utils::UniqueHandle readEnd(read);
  Utils::UniqueHandle writeEnd(write);
  EXPECT_EQ(OpenZipHandle(read, nullptr), nullptr);
  EXPECT_EQ(FormatZipMessage(kZipLastResult), L"Zip-bug: trying to seek the unseekable");
}

TEST(ZipReader, ArgumentErrors) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/three.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ZipEntry entry;
  for (int index : {-2, 3, 1000}) {
    EXPECT_EQ(GetZipItem(zip.get(), index, entry), kZipErrArguments) << index;
    EXPECT_EQ(UnzipItem(zip.get(), index, L"x"), kZipErrArguments) << index;
  }
  EXPECT_EQ(CloseZip(nullptr), kZipErrArguments);
  EXPECT_EQ(GetZipItem(nullptr, 0, entry), kZipErrArguments);

  // A base directory of 260 characters or more is refused and the base stays.
  ScopedTempDir dir(L"base");
  ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
  const std::wstring tooLong = L"C:\\" + std::wstring(257, L'a');
  EXPECT_EQ(SetUnzipBaseDir(zip.get(), tooLong.c_str()), kZipErrArguments);
  EXPECT_EQ(SetUnzipBaseDir(zip.get(), L""), kZipErrArguments);
  EXPECT_EQ(UnzipItem(zip.get(), 0, L"f0.txt"), kZipOk);
  EXPECT_EQ(ReadWholeFile(dir / L"f0.txt").substr(0, 7), "file 0\n");
}

TEST(ZipReader, DescribesEveryResultCode) {
  const std::map<ZRESULT, const wchar_t*> texts = {
      {0, L"Success"},
      {0x100, L"Culdn't duplicate handle"},
      {0x200, L"Couldn't create/open file"},
      {0x300, L"Failed to allocate memory"},
      {0x400, L"Error writing to file"},
      {0x500, L"File not found in the zipfile"},
      {0x600, L"Still more data to unzip"},
      {0x700, L"Zipfile is corrupt or not a zipfile"},
      {0x800, L"Error reading file"},
      {0x1000, L"Correct password required"},
      {0x10000, L"Caller: faulty arguments"},
      {0x20000, L"Caller: can only get memory of a memory zipfile"},
      {0x30000, L"Caller: not enough space allocated for memory zipfile"},
      {0x40000, L"Caller: there was a previous error"},
      {0x50000, L"Caller: additions to the zip have already been ended"},
      {0x60000, L"Zip-bug: the anticipated size turned out wrong"},
      {0x70000, L"Caller: the file had already been partially unzipped"},
      {0x80000, L"Caller: mixing creation and opening of zip"},
      {0x1000000, L"Zip-bug: internal initialisation not completed"},
      {0x2000000, L"Zip-bug: trying to seek the unseekable"},
      {0x4000000, L"Zip-bug: tried to change mind, but not allowed"},
      {0x5000000, L"Zip-bug: an internal error during flation"},
      {0x12345, L"unknown zip result code"},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(FormatZipMessage(code), text) << code;

  EXPECT_EQ(CloseZip(nullptr), kZipErrArguments);
  EXPECT_EQ(FormatZipMessage(kZipLastResult), L"Caller: faulty arguments");
}

TEST(ZipReader, UnzipItemWritesDataAttributesAndTimes) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/python.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ScopedTempDir dir(L"item");
  ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
  for (const ZipEntry& entry : AllEntries(zip.get())) {
    EXPECT_EQ(UnzipItem(zip.get(), entry.m_index, entry.m_name.c_str()), kZipOk)
        << testing::PrintToString(entry.m_name);
  }
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileData(dir / L"folder", data));
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_TRUE(GetFileData(dir / L"readonly.txt", data));
  EXPECT_TRUE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
  ASSERT_TRUE(GetFileData(dir / L"stamped.txt", data));
  EXPECT_EQ(UnixSeconds(data.ftLastWriteTime), 1600000000);
  EXPECT_EQ(UnixSeconds(data.ftLastAccessTime), 1600000100);
  ASSERT_TRUE(GetFileData(dir / L"hidden.txt", data));
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0) {
    GTEST_SKIP() << "this file system does not keep the hidden attribute under Wine";
  }
}

TEST(ZipReader, UnzipItemToAnAbsoluteTargetIgnoresTheBase) {
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/three.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ScopedTempDir base(L"base");
  ScopedTempDir other(L"other");
  ASSERT_EQ(SetUnzipBaseDir(zip.get(), base.path().c_str()), kZipOk);
  const std::wstring target = other / L"new\\dir/renamed.txt";
  EXPECT_EQ(UnzipItem(zip.get(), 1, target.c_str()), kZipOk);
  EXPECT_EQ(ReadWholeFile(other / L"new\\dir\\renamed.txt").substr(0, 7), "file 1\n");
}

TEST(ZipReader, UnzipItemFailures) {
  ScopedTempDir dir(L"fail");
  {
    UniqueZip zip(OpenZip(ArchiveFixture(L"zip/encrypted.zip").c_str(), nullptr));
    ASSERT_TRUE(zip);
    ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
    EXPECT_EQ(UnzipItem(zip.get(), 0, L"secret.txt"), kZipErrPassword);
    EXPECT_EQ(::GetFileAttributesW((dir / L"secret.txt").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(UnzipItem(zip.get(), 1, L"plain.txt"), kZipOk);
    EXPECT_EQ(ReadWholeFile(dir / L"plain.txt"), "plain data\n");
  }
  {
    // The damaged entry is written, but the mismatch is reported.
    UniqueZip zip(OpenZip(ArchiveFixture(L"zip/crc_damaged.zip").c_str(), nullptr));
    ASSERT_TRUE(zip);
    ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
    EXPECT_EQ(UnzipItem(zip.get(), 0, L"first.txt"), kZipOk);
    EXPECT_EQ(UnzipItem(zip.get(), 1, L"damaged.txt"), kZipErrCorrupt);
    std::string data;
    EXPECT_EQ(UnzipItemToMemory(zip.get(), 1, data), kZipErrCorrupt);
  }
  {
    UniqueZip zip(OpenZip(ArchiveFixture(L"zip/three.zip").c_str(), nullptr));
    ASSERT_TRUE(zip);
    ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
    // A target path of 260 characters or more.
    const std::wstring longName(260 - dir.path().size() - 1, L'n');
    EXPECT_EQ(UnzipItem(zip.get(), 2, longName.c_str()), kZipErrOpenFile);
    const std::wstring fitting(longName.size() - 1, L'n');
    EXPECT_EQ(UnzipItem(zip.get(), 2, fitting.c_str()), kZipOk);
  }
}

// A relative target that names a device or a stream is refused before
// anything is created; an absolute target is the caller's own choice.
TEST(ZipReader, UnzipItemNeverWritesToADeviceOrAStream) {
  ScopedTempDir dir(L"device");
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/three.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
  for (const wchar_t* target : {L"CON", L"sub\\nul.txt", L"Aux. ", L"com1/x.txt", L"f0.txt:ads"}) {
    EXPECT_EQ(UnzipItem(zip.get(), 0, target), kZipErrOpenFile) << Utils::WideToUtf8(target);
  }
  EXPECT_EQ(::GetFileAttributesW((dir / L"sub").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesW((dir / L"f0.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(UnzipItem(zip.get(), 0, (dir / L"absolute.txt").c_str()), kZipOk);
  EXPECT_EQ(ReadWholeFile(dir / L"absolute.txt").substr(0, 7), "file 0\n");
}

// A central directory that declares 4 GiB for a 3,000-byte stored entry: the
// read fails on the size mismatch without reserving what was declared.
TEST(ZipReader, UnzipItemToMemoryDoesNotTrustTheDeclaredSize) {
  std::string bytes = ReadWholeFile(ArchiveFixture(L"zip/python.zip"));
  const std::string name = "folder/stored.bin";
  // The central header whose name (46 bytes in) is the entry's.
  size_t header = std::string::npos;
  for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos;
       at = bytes.find("PK\x01\x02", at + 4)) {
    if (bytes.compare(at + 46, name.size(), name) == 0) header = at;
  }
  ASSERT_NE(header, std::string::npos);
  for (int i = 0; i < 4; ++i) bytes[header + 24 + i] = static_cast<char>(0xFF);  // uncompressed size
  UniqueZip zip(OpenZipMemory(bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(zip);
  int index = -1;
  ZipEntry entry;
  ASSERT_EQ(FindZipItem(zip.get(), L"folder/stored.bin", false, index, entry), kZipOk);
  EXPECT_EQ(entry.m_uncompressedSize, 0xFFFFFFFFu);
  std::string data;
  EXPECT_EQ(UnzipItemToMemory(zip.get(), index, data), kZipErrCorrupt);
  EXPECT_EQ(data.size(), 3000u);
  EXPECT_LT(data.capacity(), 64u * 1024u);
}

// What an entry's bytes in the archive can produce: stored bytes one for one,
// deflated ones at most 1032 to 1, never past the input or the declared size.
TEST(ZipReader, EntryDataBound) {
  const struct {
    uint16_t method;
    uint64_t offset;
    uint32_t compressed;
    uint32_t uncompressed;
    uint64_t inputSize;
    uint64_t bound;
  } cases[] = {
      {0, 100, 10, 0xFFFFFFFFu, 1000, 10},
      {8, 100, 10, 0xFFFFFFFFu, 1000, 10320},
      {8, 100, 10, 500, 1000, 500},
      {0, 100, 5000, 5000, 1000, 900},      // data cut by the end of the input
      {8, 2000, 10, 0xFFFFFFFFu, 1000, 0},  // data starts after the input
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Parsing::ZipEntryData entry;
    entry.m_method = c.method;
    entry.m_offset = c.offset;
    entry.m_compressedSize = c.compressed;
    entry.m_uncompressedSize = c.uncompressed;
    EXPECT_EQ(Parsing::ZipEntryDataBound(entry, c.inputSize), c.bound)
        << c.method << " " << c.offset << " " << c.compressed;
  }
}

TEST(ZipReader, AnExistingReadOnlyFileIsNotReplaced) {
  ScopedTempDir dir(L"locked");
  if (ReadOnlyFilesAreReplaceable(dir.path())) {
    GTEST_SKIP() << "this Wine (run as root) lets a read-only file be replaced; Windows refuses";
  }
  UniqueZip zip(OpenZip(ArchiveFixture(L"zip/three.zip").c_str(), nullptr));
  ASSERT_TRUE(zip);
  ASSERT_EQ(SetUnzipBaseDir(zip.get(), dir.path().c_str()), kZipOk);
  ASSERT_EQ(UnzipItem(zip.get(), 0, L"locked.txt"), kZipOk);
  ASSERT_TRUE(::SetFileAttributesW((dir / L"locked.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(UnzipItem(zip.get(), 1, L"locked.txt"), kZipErrOpenFile);
  EXPECT_EQ(ReadWholeFile(dir / L"locked.txt").substr(0, 7), "file 0\n");
}

TEST(ZipReader, MemoryArchiveForTheWindowToolkit) {
  const std::string bytes = ReadWholeFile(ArchiveFixture(L"zip/python.zip"));
  UniqueZip zip(OpenZipMemory(bytes.data(), bytes.size(), nullptr));
  ASSERT_TRUE(zip);
  int index = -1;
  ZipEntry entry;
  EXPECT_EQ(FindZipItem(zip.get(), L"FOLDER\\Deflated.TXT", true, index, entry), kZipOk);
  EXPECT_EQ(entry.m_name, L"folder/deflated.txt");
  EXPECT_EQ(FindZipItem(zip.get(), L"FOLDER\\Deflated.TXT", false, index, entry),
            kZipErrNotFound);
  ASSERT_EQ(FindZipItem(zip.get(), L"folder\\stored.bin", false, index, entry), kZipOk);
  std::string data;
  ASSERT_EQ(UnzipItemToMemory(zip.get(), index, data), kZipOk);
  EXPECT_EQ(data, ReadWholeFile(ReferenceTree(L"python.zip") + L"\\folder\\stored.bin"));
  ASSERT_EQ(FindZipItem(zip.get(), L"folder/deflated.txt", false, index, entry), kZipOk);
  ASSERT_EQ(UnzipItemToMemory(zip.get(), index, data), kZipOk);
  EXPECT_EQ(data, ReadWholeFile(ReferenceTree(L"python.zip") + L"\\folder\\deflated.txt"));
}

}  // namespace
