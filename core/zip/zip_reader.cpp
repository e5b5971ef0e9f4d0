#include "zip/zip_reader.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <vector>

#include "path_names.h"
#include "path_util.h"
#include "string_util.h"
#include "zip/zip_entry_data.h"
#include "zip/zip_entry_name.h"
#include "zip/zip_input.h"
#include "zip/zip_records.h"
#include "zip/zip_times.h"

struct ZipArchive {
  std::unique_ptr<CZipInput> m_input;
  std::vector<unsigned char> m_directory;  // the whole central directory
  uint64_t m_shift = 0;                    // bytes of other data before the archive
  int m_count = 0;
  // The directory walk: the header of entry m_walkIndex starts at m_walkOffset.
  int m_walkIndex = 0;
  size_t m_walkOffset = 0;
  std::wstring m_baseDir;
  // The entry last described, answered again without reading.
  int m_cachedIndex = -1;
  ZipEntry m_cached;
  CZipEntryData m_cachedData;
  unsigned char m_readBuffer[kZipBufferSize];
  unsigned char m_inflateBuffer[kZipBufferSize];
};

namespace {

// Paths the reader writes are limited to this many characters, terminator included.
constexpr size_t kMaxPath = MAX_PATH;

// Scanned back from the end of the input for the end record.
constexpr uint64_t kEndRecordSearchLimit = 0xFFFF;
constexpr size_t kEndRecordSearchChunk = 1024;

std::atomic<ZRESULT> g_lastResult{kZipOk};

ZRESULT Record(ZRESULT result) {
  g_lastResult = result;
  return result;
}

HZIP FailOpen(ZRESULT result) {
  Record(result);
  return nullptr;
}

// Position of the last end-record signature within the last 65,535 bytes,
// read backwards in chunks that overlap by the signature's length.
bool FindEndRecord(CZipInput& input, uint64_t& position) {
  const uint64_t size = input.Size();
  if (size < kEndRecordSize) return false;
  const uint64_t limit = (std::min)(kEndRecordSearchLimit, size);
  unsigned char chunk[kEndRecordSearchChunk + 4];
  uint64_t back = 4;
  while (back < limit) {
    back = (std::min)(back + kEndRecordSearchChunk, limit);
    const uint64_t start = size - back;
    const size_t length = static_cast<size_t>((std::min<uint64_t>)(sizeof(chunk), size - start));
    if (input.ReadAt(start, chunk, length) != kZipOk) return false;
    for (size_t i = length - 4 + 1; i-- > 0;) {
      if (ReadLe32(chunk + i) == kEndRecordSignature) {
        position = start + i;
        return true;
      }
    }
  }
  return false;
}

// Reads the end record and the central directory into zip. kZipErrOpenFile
// when the input is not a single-disk archive we can read.
ZRESULT ReadDirectory(ZipArchive& zip) {
  CZipInput& input = *zip.m_input;
  uint64_t position = 0;
  unsigned char record[kEndRecordSize];
  if (!FindEndRecord(input, position) || input.ReadAt(position, record, sizeof(record)) != kZipOk) {
    return kZipErrOpenFile;
  }
  const CZipEndRecord end = ParseEndRecord(record);
  if (end.m_diskNumber != 0 || end.m_directoryDisk != 0 || end.m_entriesOnDisk != end.m_entries) {
    return kZipErrOpenFile;
  }
  const uint64_t directoryEnd = uint64_t{end.m_directoryOffset} + end.m_directorySize;
  if (directoryEnd > position) return kZipErrOpenFile;
  zip.m_shift = position - directoryEnd;
  try {
    zip.m_directory.resize(end.m_directorySize);
  } catch (const std::bad_alloc&) {
    return kZipErrAllocate;
  }
  if (input.ReadAt(position - end.m_directorySize, zip.m_directory.data(), end.m_directorySize) !=
      kZipOk) {
    return kZipErrOpenFile;
  }
  zip.m_count = end.m_entries;
  return kZipOk;
}

HZIP OpenInput(std::unique_ptr<CZipInput> input, ZRESULT inputResult) {
  if (!input) return FailOpen(inputResult == kZipOk ? kZipErrAllocate : inputResult);
  std::unique_ptr<ZipArchive> zip(new (std::nothrow) ZipArchive());
  if (!zip) return FailOpen(kZipErrAllocate);
  zip->m_input = std::move(input);
  if (const ZRESULT result = ReadDirectory(*zip); result != kZipOk) return FailOpen(result);
  zip->m_baseDir = Utils::AppendSlash(Utils::GetCurrentDir());
  Record(kZipOk);
  return zip.release();
}

// The name as the reader gives it: the first 259 stored bytes as UTF-8, up to
// any null character, made safe.
std::wstring EntryName(const unsigned char* stored, size_t length) {
  length = (std::min)(length, kZipMaxNameBytes);
  std::wstring name = Utils::Utf8ToWide(std::string(reinterpret_cast<const char*>(stored), length));
  const size_t terminator = name.find(L'\0');
  if (terminator != std::wstring::npos) name.erase(terminator);
  return Utils::MakeSafeArchivePath(std::move(name));
}

// Describes entry index into zip's cache, walking the directory from the
// current entry, or from the first one when index lies before it.
ZRESULT LoadEntry(ZipArchive& zip, int index) {
  if (index < 0 || index >= zip.m_count) return kZipErrArguments;
  if (index == zip.m_cachedIndex) return kZipOk;
  zip.m_cachedIndex = -1;

  const unsigned char* directory = zip.m_directory.data();
  const size_t directorySize = zip.m_directory.size();
  CZipCentralHeader header;
  if (index < zip.m_walkIndex) {
    zip.m_walkIndex = 0;
    zip.m_walkOffset = 0;
  }
  while (zip.m_walkIndex < index) {
    if (!ParseCentralHeader(directory, directorySize, zip.m_walkOffset, header)) {
      return kZipErrCorrupt;
    }
    zip.m_walkOffset += header.TotalSize();
    ++zip.m_walkIndex;
  }
  if (!ParseCentralHeader(directory, directorySize, zip.m_walkOffset, header)) {
    return kZipErrCorrupt;
  }

  ZipEntry entry;
  entry.m_index = index;
  entry.m_name = EntryName(directory + zip.m_walkOffset + kCentralHeaderSize, header.m_nameLength);
  entry.m_attributes = ZipHostAttributes(header.m_versionMadeBy, header.m_externalAttributes);
  entry.m_compressedSize = header.m_compressedSize;
  entry.m_uncompressedSize = header.m_uncompressedSize;

  CZipEntryTimes times = ZipTimesFromDos(header.m_dosDate, header.m_dosTime);
  const uint64_t localHeader = uint64_t{header.m_localHeaderOffset} + zip.m_shift;
  unsigned char local[kLocalHeaderSize];
  uint16_t localNameLength = 0;
  uint16_t localExtraLength = 0;
  if (const ZRESULT read = zip.m_input->ReadAt(localHeader, local, sizeof(local)); read != kZipOk) {
    return read;
  }
  if (!ParseLocalHeader(local, localNameLength, localExtraLength)) return kZipErrCorrupt;
  const uint64_t extraOffset = localHeader + kLocalHeaderSize + localNameLength;
  if (localExtraLength > 0) {
    std::vector<unsigned char> extra;
    try {
      extra.resize(localExtraLength);
    } catch (const std::bad_alloc&) {
      return kZipErrAllocate;
    }
    if (const ZRESULT read = zip.m_input->ReadAt(extraOffset, extra.data(), extra.size());
        read != kZipOk) {
      return read;
    }
    ApplyExtendedTimestamp(extra.data(), extra.size(), times);
  }
  entry.m_accessTime = times.m_access;
  entry.m_creationTime = times.m_creation;
  entry.m_modificationTime = times.m_modification;

  CZipEntryData data;
  data.m_offset = extraOffset + localExtraLength;
  data.m_compressedSize = header.m_compressedSize;
  data.m_uncompressedSize = header.m_uncompressedSize;
  data.m_crc32 = header.m_crc32;
  data.m_method = header.m_method;
  data.m_flags = header.m_flags;

  zip.m_cached = std::move(entry);
  zip.m_cachedData = data;
  zip.m_cachedIndex = index;
  return kZipOk;
}

bool IsAbsoluteTarget(const wchar_t* name) {
  return Utils::IsPathSeparator(name[0]) || (name[0] != L'\0' && name[1] == L':');
}

// Creates every directory that path names after its first skip characters,
// one component at a time (ends of components are the separators, and the end
// of path unless it is empty). Existing directories and failures are ignored.
void CreateDirectoryComponents(std::wstring path, size_t skip) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  for (size_t i = skip; i < path.size(); ++i) {
    if (path[i] == L'\\' && i > 0) ::CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
  if (path.size() > skip && path.back() != L'\\') ::CreateDirectoryW(path.c_str(), nullptr);
}

bool WriteAll(HANDLE file, const unsigned char* data, size_t size) {
  DWORD written = 0;
  return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

ZRESULT WriteEntryFile(ZipArchive& zip, const std::wstring& base, const std::wstring& target) {
  const ZipEntry& entry = zip.m_cached;
  const CZipEntryData& data = zip.m_cachedData;
  if (const ZRESULT readable = CheckZipEntryReadable(data); readable != kZipOk) return readable;

  const size_t separator = target.find_last_of(L"\\/");
  const std::wstring directoryPart =
      separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
  CreateDirectoryComponents(base + directoryPart, base.size());

  std::wstring path = base + target;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  if (path.size() >= kMaxPath) return kZipErrOpenFile;

  DWORD createAttributes = entry.m_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  if (createAttributes == 0) createAttributes = FILE_ATTRIBUTE_NORMAL;
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         createAttributes, nullptr));
  if (!file) return kZipErrOpenFile;
  // Only a file on disk counts as extracted, never a device that took the name.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) return kZipErrOpenFile;

  const HANDLE handle = file.get();
  const ZRESULT result =
      ReadZipEntryData(*zip.m_input, data, zip.m_readBuffer, zip.m_inflateBuffer,
                       [handle](const unsigned char* bytes, size_t size) {
                         return WriteAll(handle, bytes, size);
                       });
  if (result == kZipOk || result == kZipErrCorrupt) {
    ::SetFileTime(handle, &entry.m_creationTime, &entry.m_accessTime, &entry.m_modificationTime);
  }
  return result;
}

// Names compare equal when they differ only in the kind of separator (and,
// with ignoreCase, in letter case).
bool SameEntryName(std::wstring a, std::wstring b, bool ignoreCase) {
  std::replace(a.begin(), a.end(), L'\\', L'/');
  std::replace(b.begin(), b.end(), L'\\', L'/');
  if (!ignoreCase) return a == b;
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

HZIP OpenZip(const wchar_t* path, const char* /*password*/) {
  if (path == nullptr) return FailOpen(kZipErrArguments);
  ZRESULT result = kZipOk;
  std::unique_ptr<CZipInput> input = CFileZipInput::Open(path, result);
  return OpenInput(std::move(input), result);
}

HZIP OpenZipHandle(HANDLE file, const char* /*password*/) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return FailOpen(kZipErrArguments);
  ZRESULT result = kZipOk;
  std::unique_ptr<CZipInput> input = CFileZipInput::Borrow(file, result);
  return OpenInput(std::move(input), result);
}

HZIP OpenZipMemory(const void* data, size_t size, const char* /*password*/) {
  if (data == nullptr && size > 0) return FailOpen(kZipErrArguments);
  std::unique_ptr<CZipInput> input(new (std::nothrow) CMemoryZipInput(data, size));
  return OpenInput(std::move(input), kZipErrAllocate);
}

ZRESULT GetZipItem(HZIP zip, int index, ZipEntry& entry) {
  if (zip == nullptr) return Record(kZipErrArguments);
  if (index == -1) {
    entry = ZipEntry();
    entry.m_index = zip->m_count;
    return Record(kZipOk);
  }
  const ZRESULT result = LoadEntry(*zip, index);
  if (result == kZipOk) entry = zip->m_cached;
  return Record(result);
}

ZRESULT FindZipItem(HZIP zip, const wchar_t* name, bool ignoreCase, int& index, ZipEntry& entry) {
  if (zip == nullptr || name == nullptr) return Record(kZipErrArguments);
  for (int i = 0; i < zip->m_count; ++i) {
    if (const ZRESULT result = LoadEntry(*zip, i); result != kZipOk) return Record(result);
    if (SameEntryName(zip->m_cached.m_name, name, ignoreCase)) {
      index = i;
      entry = zip->m_cached;
      return Record(kZipOk);
    }
  }
  return Record(kZipErrNotFound);
}

ZRESULT SetUnzipBaseDir(HZIP zip, const wchar_t* directory) {
  if (zip == nullptr || directory == nullptr) return Record(kZipErrArguments);
  const std::wstring base(directory);
  if (base.empty() || base.size() >= kMaxPath) return Record(kZipErrArguments);
  zip->m_baseDir = Utils::IsPathSeparator(base.back()) ? base : base + L'\\';
  return Record(kZipOk);
}

ZRESULT UnzipItem(HZIP zip, int index, const wchar_t* targetName) {
  if (zip == nullptr || targetName == nullptr) return Record(kZipErrArguments);
  if (const ZRESULT result = LoadEntry(*zip, index); result != kZipOk) return Record(result);
  const bool absolute = IsAbsoluteTarget(targetName);
  // A name below the base directory that holds a device name or a ':' would
  // reach a device or a stream of another file.
  if (!absolute && Utils::HasDeviceOrStreamName(targetName)) return Record(kZipErrOpenFile);
  const std::wstring base = absolute ? std::wstring() : zip->m_baseDir;
  if (zip->m_cached.m_attributes & FILE_ATTRIBUTE_DIRECTORY) {
    CreateDirectoryComponents(base + targetName, base.size());
    return Record(kZipOk);
  }
  return Record(WriteEntryFile(*zip, base, targetName));
}

ZRESULT UnzipItemToMemory(HZIP zip, int index, std::string& data) {
  if (zip == nullptr) return Record(kZipErrArguments);
  if (const ZRESULT result = LoadEntry(*zip, index); result != kZipOk) return Record(result);
  data.clear();
  if (zip->m_cached.m_attributes & FILE_ATTRIBUTE_DIRECTORY) return Record(kZipOk);
  const CZipEntryData& entry = zip->m_cachedData;
  if (const ZRESULT readable = CheckZipEntryReadable(entry); readable != kZipOk) {
    return Record(readable);
  }
  // The declared size alone could ask for 4 GiB from a tiny archive: reserve
  // only what the stored bytes can produce, and grow beyond that as data comes.
  try {
    data.reserve(static_cast<size_t>(ZipEntryDataBound(entry, zip->m_input->Size())));
  } catch (const std::exception&) {
    return Record(kZipErrAllocate);
  }
  bool outOfMemory = false;
  const ZRESULT result =
      ReadZipEntryData(*zip->m_input, entry, zip->m_readBuffer, zip->m_inflateBuffer,
                       [&data, &outOfMemory](const unsigned char* bytes, size_t size) {
                         try {
                           data.append(reinterpret_cast<const char*>(bytes), size);
                           return true;
                         } catch (const std::exception&) {
                           outOfMemory = true;
                           return false;
                         }
                       });
  return Record(outOfMemory ? kZipErrAllocate : result);
}

ZRESULT CloseZip(HZIP zip) {
  if (zip == nullptr) return Record(kZipErrArguments);
  delete zip;
  return Record(kZipOk);
}

std::wstring FormatZipMessage(ZRESULT code) {
  if (code == kZipLastResult) code = g_lastResult;
  switch (code) {
    case kZipOk: return L"Success";
    case kZipErrDuplicateHandle: return L"Culdn't duplicate handle";
    case kZipErrOpenFile: return L"Couldn't create/open file";
    case kZipErrAllocate: return L"Failed to allocate memory";
    case kZipErrWrite: return L"Error writing to file";
    case kZipErrNotFound: return L"File not found in the zipfile";
    case kZipErrMoreData: return L"Still more data to unzip";
    case kZipErrCorrupt: return L"Zipfile is corrupt or not a zipfile";
    case kZipErrRead: return L"Error reading file";
    case kZipErrPassword: return L"Correct password required";
    case kZipErrArguments: return L"Caller: faulty arguments";
    case kZipErrNotMemory: return L"Caller: can only get memory of a memory zipfile";
    case kZipErrMemorySize: return L"Caller: not enough space allocated for memory zipfile";
    case kZipErrPrevious: return L"Caller: there was a previous error";
    case kZipErrEnded: return L"Caller: additions to the zip have already been ended";
    case kZipErrMisSize: return L"Zip-bug: the anticipated size turned out wrong";
    case kZipErrPartialUnzip: return L"Caller: the file had already been partially unzipped";
    case kZipErrMixedModes: return L"Caller: mixing creation and opening of zip";
    case kZipErrNotInitialised: return L"Zip-bug: internal initialisation not completed";
    case kZipErrSeek: return L"Zip-bug: trying to seek the unseekable";
    case kZipErrNoChange: return L"Zip-bug: tried to change mind, but not allowed";
    case kZipErrFlate: return L"Zip-bug: an internal error during flation";
    default: return L"unknown zip result code";
  }
}
