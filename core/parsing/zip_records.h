// The records of the ZIP container that the reader uses (PKWARE application
// note): the end-of-central-directory record, central-directory file headers
// and local file headers, all little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Parsing {

inline uint16_t ReadLe16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLe32(const unsigned char* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kFlagEncrypted = 0x0001;

// Attribute bits of an entry, with the values of Windows' FILE_ATTRIBUTE_*.
constexpr uint32_t kZipAttributeReadOnly = 0x01;
constexpr uint32_t kZipAttributeHidden = 0x02;
constexpr uint32_t kZipAttributeSystem = 0x04;
constexpr uint32_t kZipAttributeDirectory = 0x10;
constexpr uint32_t kZipAttributeArchive = 0x20;
constexpr uint32_t kZipAttributeMask = kZipAttributeReadOnly | kZipAttributeHidden |
                                       kZipAttributeSystem | kZipAttributeDirectory |
                                       kZipAttributeArchive;

struct ZipEndRecord {
  uint16_t m_diskNumber = 0;
  uint16_t m_directoryDisk = 0;
  uint16_t m_entriesOnDisk = 0;
  uint16_t m_entries = 0;
  uint32_t m_directorySize = 0;
  uint32_t m_directoryOffset = 0;
};

// Reads the fixed part of an end record (kEndRecordSize bytes, signature not checked).
ZipEndRecord ParseEndRecord(const unsigned char* record);

// The fixed part of a central-directory header and where its variable parts lie.
struct ZipCentralHeader {
  uint16_t m_versionMadeBy = 0;
  uint16_t m_flags = 0;
  uint16_t m_method = 0;
  uint16_t m_dosTime = 0;
  uint16_t m_dosDate = 0;
  uint32_t m_crc32 = 0;
  uint32_t m_compressedSize = 0;
  uint32_t m_uncompressedSize = 0;
  uint16_t m_nameLength = 0;
  uint16_t m_extraLength = 0;
  uint16_t m_commentLength = 0;
  uint32_t m_externalAttributes = 0;
  uint32_t m_localHeaderOffset = 0;

  // Bytes of the whole header with its name, extra field and comment.
  size_t TotalSize() const {
    return kCentralHeaderSize + m_nameLength + m_extraLength + m_commentLength;
  }
};

// Parses the header at offset of a central directory of size bytes. False when
// the signature is wrong or the header does not fit.
bool ParseCentralHeader(const unsigned char* directory, size_t size, size_t offset,
                        ZipCentralHeader& header);

// Name and extra-field lengths of a local header (kLocalHeaderSize bytes);
// false when the signature is wrong.
bool ParseLocalHeader(const unsigned char* header, uint16_t& nameLength, uint16_t& extraLength);

// Attribute bits of an entry: the DOS bits of the external attributes for
// MS-DOS, Macintosh, NTFS and VFAT hosts; from the Unix mode in the high 16
// bits for every other host (directory from the type, read-only when the owner
// may not write, archive always).
uint32_t ZipHostAttributes(uint16_t versionMadeBy, uint32_t externalAttributes);

}  // namespace Parsing
