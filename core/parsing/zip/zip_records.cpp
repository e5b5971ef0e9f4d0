/*
 * Decodes ZIP records from little-endian bytes at fixed offsets and maps host attributes to one
 * set of bits. The parsers of fixed-size records take no length, so the caller must pass a whole
 * record; ParseCentralHeader checks its own bounds because its record varies in length. ZIP64
 * values replace the narrower ones in the same structures, so callers need not know which form was
 * read.
 */
#include "parsing/zip/zip_records.h"

#include <initializer_list>

namespace Parsing {

ZipEndRecord ParseEndRecord(const unsigned char* record) {
  ZipEndRecord end;
  end.m_diskNumber = ReadLe16(record + 4);
  end.m_directoryDisk = ReadLe16(record + 6);
  end.m_entriesOnDisk = ReadLe16(record + 8);
  end.m_entries = ReadLe16(record + 10);
  end.m_directorySize = ReadLe32(record + 12);
  end.m_directoryOffset = ReadLe32(record + 16);
  return end;
}

bool ParseZip64Locator(const unsigned char* bytes, ZipZip64Locator& locator) {
  if (ReadLe32(bytes) != kZip64LocatorSignature) return false;
  locator.m_recordDisk = ReadLe32(bytes + 4);
  locator.m_recordOffset = ReadLe64(bytes + 8);
  locator.m_diskCount = ReadLe32(bytes + 16);
  return true;
}

// Overwrites all six values, but only after the signature matches, so a caller can try several
// positions with the same end.
bool ParseZip64EndRecord(const unsigned char* bytes, ZipEndRecord& end) {
  if (ReadLe32(bytes) != kZip64EndRecordSignature) return false;
  end.m_diskNumber = ReadLe32(bytes + 16);
  end.m_directoryDisk = ReadLe32(bytes + 20);
  end.m_entriesOnDisk = ReadLe64(bytes + 24);
  end.m_entries = ReadLe64(bytes + 32);
  end.m_directorySize = ReadLe64(bytes + 40);
  end.m_directoryOffset = ReadLe64(bytes + 48);
  return true;
}

namespace {

constexpr uint32_t kZip64Marker = 0xFFFFFFFF;

// Replaces the header's 32-bit values that read 0xFFFFFFFF by those of the
// ZIP64 extra field: each present one takes 8 bytes, in the order
// uncompressed size, compressed size, local header offset.
void ApplyZip64Extra(const unsigned char* extra, size_t size, ZipCentralHeader& header) {
  constexpr uint16_t kZip64ExtraTag = 0x0001;
  size_t offset = 0;
  while (offset + 4 <= size) {
    const uint16_t tag = ReadLe16(extra + offset);
    const size_t blockSize = ReadLe16(extra + offset + 2);
    // The loop condition guarantees four bytes for the tag and size, so the subtraction cannot
    // wrap. A block that claims more than is left ends the search.
    if (blockSize > size - offset - 4) return;
    if (tag == kZip64ExtraTag) {
      const unsigned char* block = extra + offset + 4;
      size_t position = 0;
      for (uint64_t* field : {&header.m_uncompressedSize, &header.m_compressedSize,
                              &header.m_localHeaderOffset}) {
        // Fields without the marker take no space in the block. If only the uncompressed size and
        // the offset carry it, they are read from bytes 0 and 8, and the block needs 16 bytes. A
        // shorter block leaves the remaining markers as they are.
        if (*field != kZip64Marker) continue;
        if (position + 8 > blockSize) return;
        *field = ReadLe64(block + position);
        position += 8;
      }
      return;
    }
    offset += 4 + blockSize;
  }
}

}  // namespace

bool ParseCentralHeader(const unsigned char* directory, size_t size, size_t offset,
                        ZipCentralHeader& header) {
  if (offset > size || size - offset < kCentralHeaderSize) return false;
  const unsigned char* p = directory + offset;
  if (ReadLe32(p) != kCentralHeaderSignature) return false;
  header.m_versionMadeBy = ReadLe16(p + 4);
  header.m_flags = ReadLe16(p + 8);
  header.m_method = ReadLe16(p + 10);
  header.m_dosTime = ReadLe16(p + 12);
  header.m_dosDate = ReadLe16(p + 14);
  header.m_crc32 = ReadLe32(p + 16);
  header.m_compressedSize = ReadLe32(p + 20);
  header.m_uncompressedSize = ReadLe32(p + 24);
  header.m_nameLength = ReadLe16(p + 28);
  header.m_extraLength = ReadLe16(p + 30);
  header.m_commentLength = ReadLe16(p + 32);
  header.m_externalAttributes = ReadLe32(p + 38);
  header.m_localHeaderOffset = ReadLe32(p + 42);
  // Must come before the extra field is read: it proves that the variable parts lie inside the
  // directory. The caller relies on it too, for the name and for its step to the next header.
  if (header.TotalSize() > size - offset) return false;
  ApplyZip64Extra(p + kCentralHeaderSize + header.m_nameLength, header.m_extraLength, header);
  return true;
}

// Takes only the two lengths needed to find the data; the caller has the entry's other values from
// the central header.
bool ParseLocalHeader(const unsigned char* header, uint16_t& nameLength, uint16_t& extraLength) {
  if (ReadLe32(header) != kLocalHeaderSignature) return false;
  nameLength = ReadLe16(header + 26);
  extraLength = ReadLe16(header + 28);
  return true;
}

uint32_t ZipHostAttributes(uint16_t versionMadeBy, uint32_t externalAttributes) {
  enum : unsigned { kHostMsDos = 0, kHostMacintosh = 7, kHostNtfs = 11, kHostVfat = 14 };
  // The high byte names the host system: 0x0314 gives 3, which is not in the list below and so is
  // read as Unix.
  const unsigned host = versionMadeBy >> 8;
  if (host == kHostMsDos || host == kHostMacintosh || host == kHostNtfs || host == kHostVfat) {
    return externalAttributes & kZipAttributeMask;
  }
  constexpr uint32_t kUnixDirectory = 1u << 30;   // S_IFDIR (040000) in the high half
  constexpr uint32_t kUnixOwnerWrite = 1u << 23;  // S_IWUSR (0200) in the high half
  // A Unix mode of 0100644 gives just the archive bit, while 040555, a directory its owner cannot
  // write to, gives archive, directory and read-only.
  uint32_t attributes = kZipAttributeArchive;
  if (externalAttributes & kUnixDirectory) attributes |= kZipAttributeDirectory;
  if ((externalAttributes & kUnixOwnerWrite) == 0) attributes |= kZipAttributeReadOnly;
  return attributes;
}

}  // namespace Parsing
