#include "parsing/packed_trailer.h"

#include <climits>

namespace Parsing {
namespace {

// The largest padding a signer puts before the certificate table.
constexpr uint32_t kMaxPadding = 7;

// PE layout: the DOS header, its pointer to the PE headers, the PE
// signature, the file header, the optional header's magic and data
// directories; entry 4 of those is the certificate table.
constexpr size_t kDosHeaderSize = 64;
constexpr size_t kPeOffsetField = 0x3C;
constexpr uint32_t kDosMagic = 0x5A4D;        // "MZ"
constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint32_t kFileHeaderSize = 20;
constexpr uint32_t kPe32Magic = 0x10B;
constexpr uint32_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kPe32Directories = 96;
constexpr uint32_t kPe32PlusDirectories = 112;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kDirectoryEntrySize = 8;

uint32_t Le16(const uint8_t* bytes) { return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8); }

uint32_t Le32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

// The certificate table's file offset when the PE header names one that ends
// the file; 0 otherwise.
uint32_t CertificateTableStart(const PackedFileReader& read, uint32_t fileSize) {
  uint8_t dos[kDosHeaderSize] = {};
  if (!read(0, dos, sizeof(dos)) || Le16(dos) != kDosMagic) return 0;
  const int32_t peOffset = static_cast<int32_t>(Le32(dos + kPeOffsetField));
  if (peOffset <= 0 || static_cast<uint32_t>(peOffset) >= fileSize) return 0;
  // Below 2 GiB, so the offsets after it stay far from 4 GiB.
  const uint32_t headers = static_cast<uint32_t>(peOffset);
  uint8_t signature[4] = {};
  uint8_t magic[2] = {};
  if (!read(headers, signature, sizeof(signature)) || Le32(signature) != kPeSignature ||
      !read(headers + 4 + kFileHeaderSize, magic, sizeof(magic))) {
    return 0;
  }
  uint32_t directories = 0;
  if (Le16(magic) == kPe32PlusMagic) {
    directories = kPe32PlusDirectories;
  } else if (Le16(magic) == kPe32Magic) {
    directories = kPe32Directories;
  } else {
    return 0;
  }
  uint8_t entry[kDirectoryEntrySize] = {};
  const uint32_t entryOffset = headers + 4 + kFileHeaderSize + directories +
                               kSecurityDirectory * kDirectoryEntrySize;
  if (!read(entryOffset, entry, sizeof(entry))) return 0;
  const uint32_t start = Le32(entry);
  const uint32_t size = Le32(entry + 4);
  if (start == 0 || size == 0 || start > fileSize || fileSize - start != size) return 0;
  return start;
}

}  // namespace

bool PackedFileSizeValid(uint64_t fileSize) { return fileSize >= 10 && fileSize <= 0xFFFFFFFFu; }

uint32_t PackedContentEnd(const PackedFileReader& read, uint32_t fileSize) {
  const uint32_t table = CertificateTableStart(read, fileSize);
  if (table < 8 + kMaxPadding) return fileSize;
  uint8_t tail[4 + kMaxPadding] = {};
  if (!read(table - sizeof(tail), tail, sizeof(tail))) return fileSize;
  for (uint32_t padding = 0; padding <= kMaxPadding; ++padding) {
    // Everything between the candidate end and the table is padding: zeros.
    if (padding > 0 && tail[sizeof(tail) - padding] != 0) break;
    const uint32_t end = table - padding;
    const uint32_t exeSize = Le32(tail + sizeof(tail) - padding - 4);
    // In 64 bits: a trailer near 4 GiB must not wrap around to a small sum.
    uint8_t header[4] = {};
    if (uint64_t{exeSize} + 4 < end && read(exeSize, header, sizeof(header)) &&
        Le32(header) == 0x04034B50) {  // "PK\3\4"
      return end;
    }
  }
  return fileSize;
}

uint32_t TrailerValue(const uint8_t (&trailer)[4]) { return Le32(trailer); }

TrailerCheck CheckTrailer(uint32_t exeSize, uint32_t contentEnd) {
  if (exeSize >= contentEnd) return TrailerCheck::kBeyondContent;
  // The offset is returned as a non-negative int; from 2 GiB on it would turn
  // negative and read as a failure code.
  if (exeSize > static_cast<uint32_t>(INT_MAX)) return TrailerCheck::kTooLarge;
  return TrailerCheck::kValid;
}

uint32_t AppendedArchiveSize(uint32_t exeSize, uint32_t contentEnd) {
  if (contentEnd < 4 || exeSize >= contentEnd - 4) return 0;
  return contentEnd - 4 - exeSize;
}

}  // namespace Parsing
