/*
 * Locates a ZIP archive inside its input and describes its entries one at a time. ReadZipDirectory
 * must come first: it finds the end record, loads the central directory into memory and works out
 * how many bytes precede the archive. ReadZipEntryRecord then steps through the loaded headers and
 * reads just the entry's local header and extra field from the input. It moves the walk position
 * kept in the shared ZipDirectory, so calls on one directory must not overlap.
 */
#include "parsing/zip_directory.h"

#include <algorithm>
#include <new>

#include "parsing/archive_path.h"
#include "parsing/zip_records.h"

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
  // The 4 extra bytes keep a signature that straddles two chunks whole in one of them. For an
  // input of 5,000 bytes the reads start at 3972, then at 2948, and the second ends at 3976.
  unsigned char chunk[kEndRecordSearchChunk + 4];
  uint64_t back = 4;
  while (back < limit) {
    back = (std::min)(back + kEndRecordSearchChunk, limit);
    const uint64_t start = size - back;
    const size_t length = static_cast<size_t>((std::min<uint64_t>)(sizeof(chunk), size - start));
    if (input.ReadAt(start, chunk, length) != kZipResultOk) return false;
    // Runs backwards so that the signature nearest the end wins; the first i is length - 4, the
    // last place with four bytes left to read.
    for (size_t i = length - 4 + 1; i-- > 0;) {
      if (ReadLe32(chunk + i) == kEndRecordSignature) {
        position = start + i;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

ZipResult ReadZipDirectory(ZipInput& input, ZipDirectory& directory) {
  uint64_t position = 0;
  unsigned char record[kEndRecordSize];
  if (!FindEndRecord(input, position) ||
      input.ReadAt(position, record, sizeof(record)) != kZipResultOk) {
    return kZipResultOpenFile;
  }
  const ZipEndRecord end = ParseEndRecord(record);
  if (end.m_diskNumber != 0 || end.m_directoryDisk != 0 || end.m_entriesOnDisk != end.m_entries) {
    return kZipResultOpenFile;
  }
  const uint64_t directoryEnd = uint64_t{end.m_directoryOffset} + end.m_directorySize;
  if (directoryEnd > position) return kZipResultOpenFile;
  directory = ZipDirectory();
  // The directory is taken to end where the end record starts, so a difference from the recorded
  // end is data in front of the archive. Offset 500, size 200 and an end record at 800 give a
  // shift of 100, and the directory is read from 600.
  directory.m_shift = position - directoryEnd;
  try {
    directory.m_bytes.resize(end.m_directorySize);
  } catch (const std::bad_alloc&) {
    return kZipResultAllocate;
  }
  if (input.ReadAt(position - end.m_directorySize, directory.m_bytes.data(),
                   end.m_directorySize) != kZipResultOk) {
    return kZipResultOpenFile;
  }
  // Set last: after a failed allocation or directory read the count is still 0, and
  // ReadZipEntryRecord refuses every index.
  directory.m_count = end.m_entries;
  return kZipResultOk;
}

ZipResult ReadZipEntryRecord(ZipInput& input, ZipDirectory& directory, int index,
                             ZipEntryRecord& record) {
  if (index < 0 || index >= directory.m_count) return kZipResultArguments;
  const unsigned char* bytes = directory.m_bytes.data();
  const size_t size = directory.m_bytes.size();
  ZipCentralHeader header;
  // Headers vary in length and can only be walked forwards, so an earlier index starts again from
  // entry 0.
  if (index < directory.m_walkIndex) {
    directory.m_walkIndex = 0;
    directory.m_walkOffset = 0;
  }
  // Stops at entry index, not past it, so asking for the same entry again parses one header. A
  // damaged header holds the walk where it is, and later entries fail on it too.
  while (directory.m_walkIndex < index) {
    if (!ParseCentralHeader(bytes, size, directory.m_walkOffset, header)) return kZipResultCorrupt;
    directory.m_walkOffset += header.TotalSize();
    ++directory.m_walkIndex;
  }
  if (!ParseCentralHeader(bytes, size, directory.m_walkOffset, header)) return kZipResultCorrupt;

  ZipEntryRecord entry;
  entry.m_name = ZipEntryName(bytes + directory.m_walkOffset + kCentralHeaderSize,
                              header.m_nameLength);
  entry.m_attributes = ZipHostAttributes(header.m_versionMadeBy, header.m_externalAttributes);
  entry.m_dosDate = header.m_dosDate;
  entry.m_dosTime = header.m_dosTime;

  const uint64_t localHeader = uint64_t{header.m_localHeaderOffset} + directory.m_shift;
  unsigned char local[kLocalHeaderSize];
  uint16_t localNameLength = 0;
  uint16_t localExtraLength = 0;
  if (const ZipResult read = input.ReadAt(localHeader, local, sizeof(local));
      read != kZipResultOk) {
    return read;
  }
  if (!ParseLocalHeader(local, localNameLength, localExtraLength)) return kZipResultCorrupt;
  // The local header's own lengths may differ from the directory's, so they decide where the data
  // lies: a header at 100 with 8 name bytes and 28 extra bytes puts the extra field at 138 and the
  // data at 166.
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
  // Sizes and CRC-32 come from the directory, since a local header may hold zeros for them when a
  // data descriptor follows the data.
  entry.m_data.m_compressedSize = header.m_compressedSize;
  entry.m_data.m_uncompressedSize = header.m_uncompressedSize;
  entry.m_data.m_crc32 = header.m_crc32;
  entry.m_data.m_method = header.m_method;
  entry.m_data.m_flags = header.m_flags;
  record = std::move(entry);
  return kZipResultOk;
}

}  // namespace Parsing
