// The records of the ZIP container that the reader uses (PKWARE application
// note): the end-of-central-directory record with its ZIP64 locator and
// record, central-directory file headers with their ZIP64 extra field, and
// local file headers, all little-endian.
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
inline uint64_t ReadLe64(const unsigned char* p) {
  return uint64_t{ReadLe32(p)} | (uint64_t{ReadLe32(p + 4)} << 32);
}

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kZip64EndRecordSignature = 0x06064b50;
constexpr uint32_t kArchiveExtraDataSignature = 0x08064b50;  // precedes an encrypted directory
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kZip64EndRecordSize = 56;  // without its extensible data

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflated = 8;
constexpr uint16_t kMethodAesEncrypted = 99;  // WinZip AES; the real method is in its extra field
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagStrongEncryption = 0x0040;
constexpr uint16_t kFlagMaskedLocalHeader = 0x2000;  // set when the central directory is encrypted
constexpr uint16_t kFlagUtf8Name = 0x0800;  // the name (and comment) are UTF-8

// Attribute bits of an entry, with the values of Windows' FILE_ATTRIBUTE_*.
constexpr uint32_t kZipAttributeReadOnly = 0x01;
constexpr uint32_t kZipAttributeHidden = 0x02;
constexpr uint32_t kZipAttributeSystem = 0x04;
constexpr uint32_t kZipAttributeDirectory = 0x10;
constexpr uint32_t kZipAttributeArchive = 0x20;
constexpr uint32_t kZipAttributeMask = kZipAttributeReadOnly | kZipAttributeHidden |
                                       kZipAttributeSystem | kZipAttributeDirectory |
                                       kZipAttributeArchive;

// The end record's fields, or those of the ZIP64 end record that replaces it.
struct ZipEndRecord {
  uint32_t m_diskNumber = 0;
  uint32_t m_directoryDisk = 0;
  uint64_t m_entriesOnDisk = 0;
  uint64_t m_entries = 0;
  uint64_t m_directorySize = 0;
  uint64_t m_directoryOffset = 0;
};

// Reads the fixed part of an end record (kEndRecordSize bytes, signature not checked).
ZipEndRecord ParseEndRecord(const unsigned char* record);

// The ZIP64 end-record locator, which directly precedes the end record.
struct ZipZip64Locator {
  uint32_t m_recordDisk = 0;
  uint64_t m_recordOffset = 0;  // from the archive's first byte, as its writer saw it
  uint32_t m_diskCount = 0;
};

// Reads a locator (kZip64LocatorSize bytes); false when the signature is wrong.
bool ParseZip64Locator(const unsigned char* bytes, ZipZip64Locator& locator);

// Reads the fixed part of a ZIP64 end record (kZip64EndRecordSize bytes);
// false when the signature is wrong.
bool ParseZip64EndRecord(const unsigned char* bytes, ZipEndRecord& end);

// The fixed part of a central-directory header and where its variable parts lie.
struct ZipCentralHeader {
  uint16_t m_versionMadeBy = 0;
  uint16_t m_flags = 0;
  uint16_t m_method = 0;
  uint16_t m_dosTime = 0;
  uint16_t m_dosDate = 0;
  uint32_t m_crc32 = 0;
  uint64_t m_compressedSize = 0;
  uint64_t m_uncompressedSize = 0;
  uint16_t m_nameLength = 0;
  uint16_t m_extraLength = 0;
  uint16_t m_commentLength = 0;
  uint32_t m_externalAttributes = 0;
  uint64_t m_localHeaderOffset = 0;

  // Bytes of the whole header with its name, extra field and comment.
  size_t TotalSize() const {
    return kCentralHeaderSize + m_nameLength + m_extraLength + m_commentLength;
  }
};

// Parses the header at offset of a central directory of size bytes. False when
// the signature is wrong or the header does not fit. Sizes and the local
// header's offset that read 0xFFFFFFFF are taken from the ZIP64 extra field
// (tag 0x0001) when the header carries one; without one the 32-bit values
// stand, as other readers take them.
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
