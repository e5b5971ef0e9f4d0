/*
 * Decodes ZIP records from raw bytes at fixed offsets. The end record and local header parsers are
 * given no length, so their callers must supply the full fixed size; ParseCentralHeader knows the
 * directory's size and checks the fit itself. ZipHostAttributes reduces a header's host and
 * attribute fields to one set of attribute bits.
 */
#include "parsing/zip_records.h"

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

bool ParseCentralHeader(const unsigned char* directory, size_t size, size_t offset,
                        ZipCentralHeader& header) {
  // Testing offset first keeps size - offset from wrapping.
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
  // The header is already filled in even when this is false. The check keeps the name and the step
  // to the next header inside the directory: a header with just an 8-byte name needs 54 bytes.
  return header.TotalSize() <= size - offset;
}

bool ParseLocalHeader(const unsigned char* header, uint16_t& nameLength, uint16_t& extraLength) {
  if (ReadLe32(header) != kLocalHeaderSignature) return false;
  nameLength = ReadLe16(header + 26);
  extraLength = ReadLe16(header + 28);
  return true;
}

uint32_t ZipHostAttributes(uint16_t versionMadeBy, uint32_t externalAttributes) {
  enum : unsigned { kHostMsDos = 0, kHostMacintosh = 7, kHostNtfs = 11, kHostVfat = 14 };
  const unsigned host = versionMadeBy >> 8;
  if (host == kHostMsDos || host == kHostMacintosh || host == kHostNtfs || host == kHostVfat) {
    return externalAttributes & kZipAttributeMask;
  }
  constexpr uint32_t kUnixDirectory = 1u << 30;   // S_IFDIR (040000) in the high half
  constexpr uint32_t kUnixOwnerWrite = 1u << 23;  // S_IWUSR (0200) in the high half
  // A file of mode 0100644 (0x81A40000) gives 0x20, archive alone; a directory of mode 040755
  // (0x41ED0000) gives 0x30. A mode of 0 lacks the write bit and gives 0x21, read-only.
  uint32_t attributes = kZipAttributeArchive;
  if (externalAttributes & kUnixDirectory) attributes |= kZipAttributeDirectory;
  if ((externalAttributes & kUnixOwnerWrite) == 0) attributes |= kZipAttributeReadOnly;
  return attributes;
}

}  // namespace Parsing
