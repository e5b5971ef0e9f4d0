/*
 * Locates a ZIP archive from its end, loads its whole central directory into memory and describes
 * entries out of that copy. ReadZipDirectory must succeed before ReadZipEntryRecord is called: it
 * sets the count, the shift for leading data and the start of the walk. The end record, or its
 * ZIP64 replacement, says where the directory lies, and each entry is then completed from its own
 * local header in the input. ReadZipEntryRecord moves the walk position kept in ZipDirectory, so
 * calls that share a directory must not run at the same time.
 */
#include "parsing/zip/zip_directory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <new>

#include "parsing/archive_path.h"
#include "parsing/zip/zip_records.h"

namespace Parsing {
namespace {

// Scanned back from the end of the input for the end record.
constexpr uint64_t kEndRecordSearchLimit = 0xFFFF;
constexpr size_t kEndRecordSearchChunk = 1024;

// Position of the last end-record signature within the last 65,535 bytes,
// read backwards in chunks that overlap by the signature's length.
bool FindEndRecord(ZipInput& input, uint64_t& position) {
  const uint64_t size = input.Size();
  if (size < kEndRecordSize) return false;
  const uint64_t limit = (std::min)(kEndRecordSearchLimit, size);
  unsigned char chunk[kEndRecordSearchChunk + 4];
  // back counts bytes from the end and starts at 4, so the first full chunk ends exactly where the
  // input does. For 3,000 bytes the reads cover 1972-2999, then 948-1975, then 0-1027; the shared
  // bytes catch a signature split between two chunks.
  uint64_t back = 4;
  while (back < limit) {
    back = (std::min)(back + kEndRecordSearchChunk, limit);
    const uint64_t start = size - back;
    const size_t length = static_cast<size_t>((std::min<uint64_t>)(sizeof(chunk), size - start));
    if (input.ReadAt(start, chunk, length) != kZipResultOk) return false;
    // Starts at the last place where four bytes fit and goes down, so the signature nearest the
    // end wins. The test comes before the decrement, which lets index 0 be tried without wrapping.
    for (size_t i = length - 4 + 1; i-- > 0;) {
      if (ReadLe32(chunk + i) == kEndRecordSignature) {
        position = start + i;
        return true;
      }
    }
  }
  return false;
}

// When a ZIP64 locator directly precedes the end record at position, replaces
// end by the ZIP64 end record and moves recordPosition to it.
bool ReadZip64End(ZipInput& input, uint64_t position, ZipEndRecord& end, uint64_t& recordPosition,
                  ZipRefusalCause& cause) {
  unsigned char bytes[kZip64LocatorSize];
  ZipZip64Locator locator;
  if (position < kZip64LocatorSize ||
      input.ReadAt(position - kZip64LocatorSize, bytes, sizeof(bytes)) != kZipResultOk ||
      !ParseZip64Locator(bytes, locator)) {
    return true;  // no locator: the end record's values stand
  }
  if (locator.m_recordDisk != 0 || locator.m_diskCount > 1) {
    cause = ZipRefusalCause::kSpansDisks;
    return false;
  }
  // Directly before the locator (its usual place, found even when other data
  // precedes the archive), or where its writer said it put it.
  const uint64_t locatorPosition = position - kZip64LocatorSize;
  // UINT64_MAX marks a first candidate that has no room before the locator; the range test in the
  // loop then skips it.
  const uint64_t candidates[] = {
      locatorPosition >= kZip64EndRecordSize ? locatorPosition - kZip64EndRecordSize : UINT64_MAX,
      locator.m_recordOffset};
  unsigned char record[kZip64EndRecordSize];
  for (const uint64_t candidate : candidates) {
    // A candidate must leave room for a whole record before the locator. One without the right
    // signature leaves end unchanged, so the next can still be tried.
    if (candidate > locatorPosition || locatorPosition - candidate < kZip64EndRecordSize) continue;
    if (input.ReadAt(candidate, record, sizeof(record)) == kZipResultOk &&
        ParseZip64EndRecord(record, end)) {
      recordPosition = candidate;
      return true;
    }
  }
  cause = ZipRefusalCause::kZip64RecordMissing;
  return false;
}

// Whether a directory that does not begin with a file header is one that
// its writer encrypted: it starts with the archive extra data record, or the
// first local header says that its values are masked.
bool LooksEncrypted(ZipInput& input, const ZipDirectory& directory) {
  const std::vector<unsigned char>& bytes = directory.m_bytes;
  if (bytes.size() >= 4 && ReadLe32(bytes.data()) == kArchiveExtraDataSignature) return true;
  unsigned char local[kLocalHeaderSize];
  // m_shift is where the archive itself begins, normally with its first local header. A failed
  // read just means that no sign of encryption was found.
  return input.ReadAt(directory.m_shift, local, sizeof(local)) == kZipResultOk &&
         ReadLe32(local) == kLocalHeaderSignature &&
         (ReadLe16(local + 6) & kFlagMaskedLocalHeader) != 0;
}

ZipResult ReadDirectory(ZipInput& input, ZipDirectory& directory, ZipRefusalCause& cause) {
  uint64_t position = 0;
  unsigned char record[kEndRecordSize];
  if (!FindEndRecord(input, position)) {
    cause = ZipRefusalCause::kNotZip;
    return kZipResultOpenFile;
  }
  if (input.ReadAt(position, record, sizeof(record)) != kZipResultOk) {
    cause = ZipRefusalCause::kReadFailed;
    return kZipResultOpenFile;
  }
  ZipEndRecord end = ParseEndRecord(record);
  uint64_t recordPosition = position;
  if (!ReadZip64End(input, position, end, recordPosition, cause)) return kZipResultOpenFile;
  if (end.m_diskNumber != 0 || end.m_directoryDisk != 0 || end.m_entriesOnDisk != end.m_entries) {
    cause = ZipRefusalCause::kSpansDisks;
    return kZipResultOpenFile;
  }
  // The directory must end at or before the record that describes it. The first test keeps the
  // subtraction from wrapping, and both together keep the sum used for m_shift in range.
  if (end.m_directoryOffset > recordPosition ||
      end.m_directorySize > recordPosition - end.m_directoryOffset) {
    cause = ZipRefusalCause::kDirectoryOutside;
    return kZipResultOpenFile;
  }
  // Every entry takes a header of at least kCentralHeaderSize bytes.
  if (end.m_entries > end.m_directorySize / kCentralHeaderSize ||
      end.m_entries > static_cast<uint64_t>(INT_MAX)) {
    cause = ZipRefusalCause::kEntryCountWrong;
    return kZipResultOpenFile;
  }
  // Up to here the caller's directory is untouched. From here its old content and walk are gone,
  // and m_count stays 0 until the bytes have been read, so a failed read leaves no valid index.
  directory = ZipDirectory();
  // The directory is taken to end right at the record, so any difference is leading data. With the
  // record at 1100, an offset of 900 and a size of 100, the shift is 100 and the directory is read
  // from 1000.
  directory.m_shift = recordPosition - (end.m_directoryOffset + end.m_directorySize);
  try {
    // Tested before the cast to size_t, which may be only 32 bits wide; the throw joins the path
    // of a failed resize.
    if (end.m_directorySize > directory.m_bytes.max_size()) throw std::bad_alloc();
    directory.m_bytes.resize(static_cast<size_t>(end.m_directorySize));
  } catch (const std::exception&) {
    cause = ZipRefusalCause::kOutOfMemory;
    return kZipResultAllocate;
  }
  if (input.ReadAt(recordPosition - end.m_directorySize, directory.m_bytes.data(),
                   directory.m_bytes.size()) != kZipResultOk) {
    cause = ZipRefusalCause::kReadFailed;
    return kZipResultOpenFile;
  }
  directory.m_count = static_cast<int>(end.m_entries);
  // A non-zero count has passed the check against the directory's size, so at least one header's
  // worth of bytes is present. An empty directory has no signature to test.
  if (directory.m_count > 0 && ReadLe32(directory.m_bytes.data()) != kCentralHeaderSignature) {
    if (LooksEncrypted(input, directory)) {
      cause = ZipRefusalCause::kDirectoryEncrypted;
      return kZipResultPassword;
    }
    cause = ZipRefusalCause::kDirectoryDamaged;
    return kZipResultOpenFile;
  }
  return kZipResultOk;
}

}  // namespace

ZipResult ReadZipDirectory(ZipInput& input, ZipDirectory& directory, ZipRefusal* why) {
  ZipRefusalCause cause = ZipRefusalCause::kNone;
  const ZipResult result = ReadDirectory(input, directory, cause);
  if (why != nullptr) *why = ZipRefusal{cause, 0};
  return result;
}

ZipResult ReadZipEntryRecord(ZipInput& input, ZipDirectory& directory, int index,
                             ZipEntryRecord& record) {
  if (index < 0 || index >= directory.m_count) return kZipResultArguments;
  const unsigned char* bytes = directory.m_bytes.data();
  const size_t size = directory.m_bytes.size();
  ZipCentralHeader header;
  // Headers vary in length, so an entry is reached only by stepping over those before it. After
  // entry 5, entry 6 takes one step, while entry 3 starts again from 0 and takes three.
  if (index < directory.m_walkIndex) {
    directory.m_walkIndex = 0;
    directory.m_walkOffset = 0;
  }
  while (directory.m_walkIndex < index) {
    // The walk moves only past headers that parsed, so after damage it stays at the bad one and
    // higher indexes fail there too.
    if (!ParseCentralHeader(bytes, size, directory.m_walkOffset, header)) return kZipResultCorrupt;
    directory.m_walkOffset += header.TotalSize();
    ++directory.m_walkIndex;
  }
  if (!ParseCentralHeader(bytes, size, directory.m_walkOffset, header)) return kZipResultCorrupt;

  // Filled aside and moved out at the end, so record keeps its old content on failure.
  ZipEntryRecord entry;
  entry.m_name = ZipEntryName(bytes + directory.m_walkOffset + kCentralHeaderSize,
                              header.m_nameLength, (header.m_flags & kFlagUtf8Name) != 0);
  entry.m_attributes = ZipHostAttributes(header.m_versionMadeBy, header.m_externalAttributes);
  entry.m_dosDate = header.m_dosDate;
  entry.m_dosTime = header.m_dosTime;

  // The offset can be any 64-bit value once ZIP64 applies; without this test the sum could wrap to
  // a position inside the input.
  if (header.m_localHeaderOffset > UINT64_MAX - directory.m_shift) return kZipResultRead;
  const uint64_t localHeader = header.m_localHeaderOffset + directory.m_shift;
  unsigned char local[kLocalHeaderSize];
  uint16_t localNameLength = 0;
  uint16_t localExtraLength = 0;
  if (const ZipResult read = input.ReadAt(localHeader, local, sizeof(local));
      read != kZipResultOk) {
    return read;
  }
  if (!ParseLocalHeader(local, localNameLength, localExtraLength)) return kZipResultCorrupt;
  // The local header's own lengths count here, as its extra field may differ from the central one.
  // With the header at 100, a name of 8 bytes and an extra field of 9, the extra field starts at
  // 138 and the data at 147.
  const uint64_t extraOffset = localHeader + kLocalHeaderSize + localNameLength;
  if (localExtraLength > 0) {
    std::vector<unsigned char> extra;
    try {
      extra.resize(localExtraLength);
    } catch (const std::bad_alloc&) {
      return kZipResultAllocate;
    }
    if (const ZipResult read = input.ReadAt(extraOffset, extra.data(), extra.size());
        read != kZipResultOk) {
      return read;
    }
    entry.m_times = ParseExtendedTimestamp(extra.data(), extra.size());
  }

  entry.m_data.m_offset = extraOffset + localExtraLength;
  // Sizes and CRC-32 come from the central directory, because a writer that streams its output may
  // leave them zero in the local header and put them after the data.
  entry.m_data.m_compressedSize = header.m_compressedSize;
  entry.m_data.m_uncompressedSize = header.m_uncompressedSize;
  entry.m_data.m_crc32 = header.m_crc32;
  entry.m_data.m_method = header.m_method;
  entry.m_data.m_flags = header.m_flags;
  record = std::move(entry);
  return kZipResultOk;
}

}  // namespace Parsing
