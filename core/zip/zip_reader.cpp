/*
 * Opens a ZIP archive behind an opaque handle, describes its entries and extracts one at a time to
 * disk or memory. The three open functions build an input and pass it to OpenInput, which reads
 * the directory and returns the handle that CloseZip later deletes. Entry operations go through
 * LoadEntry first: it fills the handle's one-entry cache, and the extraction code then works from
 * that cache, not from an index. Results pass through Record, which keeps the code for the whole
 * process and the code with its cause for the calling thread, where FormatZipMessage and
 * DescribeZipRefusal find them.
 */
#include "zip/zip_reader.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "base/parsing_bridge.h"
#include "base/path_util.h"
#include "parsing/archive_path.h"
#include "parsing/zip/zip_directory.h"
#include "parsing/zip/zip_entry_data.h"
#include "parsing/zip/zip_records.h"
#include "parsing/zip/zip_refusal.h"
#include "zip/zip_file_input.h"
#include "zip/zip_file_times.h"

// The object behind HZIP. OpenInput allocates it and CloseZip deletes it, which also destroys the
// input it owns.
struct ZipArchive {
  std::unique_ptr<Parsing::ZipInput> m_input;
  Parsing::ZipDirectory m_directory;
  std::wstring m_baseDir;
  // The entry last described, answered again without reading.
  int m_cachedIndex = -1;
  // m_cached and m_cachedData belong together and describe entry m_cachedIndex; while that index
  // is -1 their content must not be used.
  ZipEntry m_cached;
  Parsing::ZipEntryData m_cachedData;
  // Both buffers are reused by each extraction on the handle, so two extractions on one handle
  // must not overlap.
  unsigned char m_readBuffer[Parsing::kZipBufferSize];
  unsigned char m_inflateBuffer[Parsing::kZipBufferSize];
};

namespace {

// The parsing core answers with the reader's own codes.
static_assert(Parsing::kZipResultOk == kZipOk && Parsing::kZipResultOpenFile == kZipErrOpenFile &&
              Parsing::kZipResultAllocate == kZipErrAllocate &&
              Parsing::kZipResultWrite == kZipErrWrite &&
              Parsing::kZipResultCorrupt == kZipErrCorrupt &&
              Parsing::kZipResultRead == kZipErrRead &&
              Parsing::kZipResultPassword == kZipErrPassword &&
              Parsing::kZipResultArguments == kZipErrArguments &&
              Parsing::kZipResultFlate == kZipErrFlate);
static_assert(Parsing::kZipAttributeMask == kZipEntryAttributeMask);
static_assert(Parsing::kZipMaxNameBytes == kZipMaxNameBytes);

// Paths the reader writes are limited to this many characters, terminator included.
constexpr size_t kMaxPath = MAX_PATH;

// Shared by all threads, hence atomic: kZipLastResult may report another thread's operation,
// whereas t_lastRefusal cannot.
std::atomic<ZRESULT> g_lastResult{kZipOk};

// The calling thread's last result with its cause, for DescribeZipRefusal.
struct LastRefusal {
  ZRESULT m_result = kZipOk;
  Parsing::ZipRefusal m_refusal;
};
thread_local LastRefusal t_lastRefusal;

// Stores the result in both places and returns it, so callers can write "return Record(...)". A
// success drops the refusal passed in, so no stale cause outlives it.
ZRESULT Record(ZRESULT result, Parsing::ZipRefusal refusal = {}) {
  g_lastResult = result;
  t_lastRefusal.m_result = result;
  t_lastRefusal.m_refusal = result == kZipOk ? Parsing::ZipRefusal() : refusal;
  return result;
}

HZIP FailOpen(ZRESULT result, Parsing::ZipRefusal refusal = {}) {
  Record(result, refusal);
  return nullptr;
}

// Takes ownership of input. A null input fails with inputResult, or with kZipErrAllocate when that
// is kZipOk, since a null handle must not come with a success code.
HZIP OpenInput(std::unique_ptr<Parsing::ZipInput> input, ZRESULT inputResult) {
  if (!input) return FailOpen(inputResult == kZipOk ? kZipErrAllocate : inputResult);
  std::unique_ptr<ZipArchive> zip(new (std::nothrow) ZipArchive());
  if (!zip) return FailOpen(kZipErrAllocate);
  zip->m_input = std::move(input);
  Parsing::ZipRefusal why;
  // On failure the unique_ptr frees the half-built archive together with its input.
  if (const ZRESULT result = Parsing::ReadZipDirectory(*zip->m_input, zip->m_directory, &why);
      result != kZipOk) {
    return FailOpen(result, why);
  }
  // The current directory is taken once, at opening; a later change of it does not move where this
  // handle extracts.
  zip->m_baseDir = Utils::AppendSlash(Utils::GetCurrentDir());
  Record(kZipOk);
  return zip.release();
}

// Clamps instead of truncating: 0x100000005 becomes 0xFFFFFFFF, where a plain cast would give 5.
DWORD SaturatedSize(uint64_t size) {
  return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}

// The result of an operation on the cached entry's data, with its cause.
ZRESULT RecordEntryData(const ZipArchive& zip, ZRESULT result) {
  return Record(result, Parsing::ZipEntryDataRefusal(result, zip.m_cachedData));
}

ZRESULT RecordTarget(ZRESULT result, Parsing::ZipRefusalCause cause) {
  return Record(result, Parsing::ZipRefusal{cause, 0});
}

// Describes entry index into zip's cache; records a failure.
ZRESULT LoadEntry(ZipArchive& zip, int index) {
  if (index < 0 || index >= zip.m_directory.m_count) return Record(kZipErrArguments);
  // Success is not recorded, here or at the end, so each caller has to record its own final
  // result.
  if (index == zip.m_cachedIndex) return kZipOk;
  // Invalidated before the read, so that after a failure the next request for any entry reads its
  // record again.
  zip.m_cachedIndex = -1;

  Parsing::ZipEntryRecord record;
  if (const ZRESULT result =
          Parsing::ReadZipEntryRecord(*zip.m_input, zip.m_directory, index, record);
      result != kZipOk) {
    return Record(result, Parsing::ZipEntryRecordRefusal(result));
  }
  ZipEntry entry;
  entry.m_index = index;
  entry.m_name = Utils::ToWide(record.m_name);
  entry.m_attributes = record.m_attributes;
  entry.m_compressedSize = SaturatedSize(record.m_data.m_compressedSize);
  entry.m_uncompressedSize = SaturatedSize(record.m_data.m_uncompressedSize);
  CZipEntryTimes times = ZipTimesFromDos(record.m_dosDate, record.m_dosTime);
  // Must follow the DOS conversion: it overwrites just the times the extra field carries and
  // leaves the DOS value in the others.
  ApplyExtendedTimes(record.m_times, times);
  entry.m_accessTime = times.m_access;
  entry.m_creationTime = times.m_creation;
  entry.m_modificationTime = times.m_modification;

  zip.m_cached = std::move(entry);
  zip.m_cachedData = record.m_data;
  // Set last, once both cached parts belong to this index.
  zip.m_cachedIndex = index;
  return kZipOk;
}

// "C:x" counts as absolute too, because the second character alone decides. The test of name[0]
// keeps name[1] from being read past the terminator of an empty name.
bool IsAbsoluteTarget(const wchar_t* name) {
  return Utils::IsPathSeparator(name[0]) || (name[0] != L'\0' && name[1] == L':');
}

// Creates every directory that path names after its first skip characters,
// one component at a time (ends of components are the separators, and the end
// of path unless it is empty). Existing directories and failures are ignored.
void CreateDirectoryComponents(std::wstring path, size_t skip) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // With path "C:\out\a\b\" and skip 7, the separators at 8 and 10 create "C:\out\a" and then
  // "C:\out\a\b". The skipped part is not created, so a base directory must already exist. The i >
  // 0 test passes over a leading separator, which would give an empty path.
  for (size_t i = skip; i < path.size(); ++i) {
    if (path[i] == L'\\' && i > 0) ::CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  }
  // Handles a last component without a trailing separator, as in a directory target "a\b". A path
  // no longer than skip names nothing to create.
  if (path.size() > skip && path.back() != L'\\') ::CreateDirectoryW(path.c_str(), nullptr);
}

// A short write counts as a failure, even when WriteFile itself reports success.
bool WriteAll(HANDLE file, const unsigned char* data, size_t size) {
  DWORD written = 0;
  return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// Writes the cached entry; records the result.
ZRESULT WriteEntryFile(ZipArchive& zip, const std::wstring& base, const std::wstring& target) {
  using Cause = Parsing::ZipRefusalCause;
  const ZipEntry& entry = zip.m_cached;
  const Parsing::ZipEntryData& data = zip.m_cachedData;
  // Checked before anything touches the disk, so a refused entry creates no directories and does
  // not truncate an existing target.
  if (const ZRESULT readable = Parsing::CheckZipEntryReadable(data); readable != kZipOk) {
    return RecordEntryData(zip, readable);
  }

  // The separator stays in the directory part: "a/b.txt" gives "a/", while "b.txt" gives an empty
  // part and no directory is created.
  const size_t separator = target.find_last_of(L"\\/");
  const std::wstring directoryPart =
      separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
  CreateDirectoryComponents(base + directoryPart, base.size());

  std::wstring path = base + target;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  // size() leaves out the terminator, so the longest accepted path has 259 characters.
  if (path.size() >= kMaxPath) return RecordTarget(kZipErrOpenFile, Cause::kTargetPathTooLong);

  DWORD createAttributes = entry.m_attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when no other bit is left.
  if (createAttributes == 0) createAttributes = FILE_ATTRIBUTE_NORMAL;
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         createAttributes, nullptr));
  if (!file) return RecordTarget(kZipErrOpenFile, Cause::kTargetNotCreated);
  // Only a file on disk counts as extracted, never a device that took the name.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) {
    return RecordTarget(kZipErrOpenFile, Cause::kTargetNotCreated);
  }

  const HANDLE handle = file.get();
  const ZRESULT result =
      Parsing::ReadZipEntryData(*zip.m_input, data, zip.m_readBuffer, zip.m_inflateBuffer,
                       [handle](const unsigned char* bytes, size_t size) {
                         return WriteAll(handle, bytes, size);
                       });
  // Times are set after the last write, because writing would change the modification time again.
  // Corrupt data gets them too, since that file is kept.
  if (result == kZipOk || result == kZipErrCorrupt) {
    ::SetFileTime(handle, &entry.m_creationTime, &entry.m_accessTime, &entry.m_modificationTime);
  }
  return RecordEntryData(zip, result);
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
  std::unique_ptr<Parsing::ZipInput> input = CFileZipInput::Open(path, result);
  return OpenInput(std::move(input), result);
}

HZIP OpenZipHandle(HANDLE file, const char* /*password*/) {
  // Windows functions signal a missing handle with either value, so both are refused.
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return FailOpen(kZipErrArguments);
  ZRESULT result = kZipOk;
  std::unique_ptr<Parsing::ZipInput> input = CFileZipInput::Borrow(file, result);
  return OpenInput(std::move(input), result);
}

HZIP OpenZipMemory(const void* data, size_t size, const char* /*password*/) {
  if (data == nullptr && size > 0) return FailOpen(kZipErrArguments);
  std::unique_ptr<Parsing::ZipInput> input(new (std::nothrow) Parsing::MemoryZipInput(data, size));
  // The code passed here counts only if the allocation above returned null.
  return OpenInput(std::move(input), kZipErrAllocate);
}

ZRESULT GetZipItem(HZIP zip, int index, ZipEntry& entry) {
  if (zip == nullptr) return Record(kZipErrArguments);
  // Answers from the directory already read, without touching the cache or the input.
  if (index == -1) {
    entry = ZipEntry();
    entry.m_index = zip->m_directory.m_count;
    return Record(kZipOk);
  }
  const ZRESULT result = LoadEntry(*zip, index);
  if (result != kZipOk) return result;
  entry = zip->m_cached;
  return Record(kZipOk);
}

ZRESULT FindZipItem(HZIP zip, const wchar_t* name, bool ignoreCase, int& index, ZipEntry& entry) {
  if (zip == nullptr || name == nullptr) return Record(kZipErrArguments);
  // Looks in directory order, so the first of several equal names wins. An entry that fails to
  // load ends the search with its error, even if a later one would match. The match stays cached,
  // so extracting it next needs no second read of its record.
  for (int i = 0; i < zip->m_directory.m_count; ++i) {
    if (const ZRESULT result = LoadEntry(*zip, i); result != kZipOk) return result;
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
  // "D:\out" becomes "D:\out\", so that target names can simply be appended.
  zip->m_baseDir = Utils::IsPathSeparator(base.back()) ? base : base + L'\\';
  return Record(kZipOk);
}

ZRESULT UnzipItem(HZIP zip, int index, const wchar_t* targetName) {
  if (zip == nullptr || targetName == nullptr) return Record(kZipErrArguments);
  if (const ZRESULT result = LoadEntry(*zip, index); result != kZipOk) return result;
  const bool absolute = IsAbsoluteTarget(targetName);
  // A name below the base directory that holds a device name or a ':' would
  // reach a device or a stream of another file.
  if (!absolute && Utils::HasDeviceOrStreamName(targetName)) {
    return RecordTarget(kZipErrOpenFile, Parsing::ZipRefusalCause::kTargetNotCreated);
  }
  // An empty base makes the absolute target the whole path, and directory creation then starts at
  // its first character.
  const std::wstring base = absolute ? std::wstring() : zip->m_baseDir;
  if (zip->m_cached.m_attributes & FILE_ATTRIBUTE_DIRECTORY) {
    CreateDirectoryComponents(base + targetName, base.size());
    return Record(kZipOk);
  }
  return WriteEntryFile(*zip, base, targetName);
}

ZRESULT UnzipItemToMemory(HZIP zip, int index, std::string& data) {
  if (zip == nullptr) return Record(kZipErrArguments);
  if (const ZRESULT result = LoadEntry(*zip, index); result != kZipOk) return result;
  // Cleared only after the entry has loaded: a bad index leaves the caller's data as it was.
  data.clear();
  if (zip->m_cached.m_attributes & FILE_ATTRIBUTE_DIRECTORY) return Record(kZipOk);
  return RecordEntryData(*zip, Parsing::ReadZipEntryToMemory(*zip->m_input, zip->m_cachedData,
                                                             zip->m_readBuffer,
                                                             zip->m_inflateBuffer, data));
}

ZRESULT CloseZip(HZIP zip) {
  if (zip == nullptr) return Record(kZipErrArguments);
  delete zip;
  return Record(kZipOk);
}

std::wstring FormatZipMessage(ZRESULT code) {
  // Formatting records nothing, so asking for the text does not change the last result.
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

std::wstring DescribeZipRefusal() {
  const LastRefusal last = t_lastRefusal;
  // Results the parsing core gives no cause for (arguments, a missing file,
  // an unseekable handle) are described by their code's text.
  if (last.m_result != kZipOk && last.m_refusal.m_cause == Parsing::ZipRefusalCause::kNone) {
    return FormatZipMessage(last.m_result);
  }
  return Utils::ToWide(Parsing::AsciiText(Parsing::DescribeZipRefusal(last.m_refusal)));
}
