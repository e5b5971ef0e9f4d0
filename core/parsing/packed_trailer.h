// The arithmetic of the packed-installer layout: the installer executable (E
// bytes), then an appended archive, then E as a 4-byte little-endian trailer.
// A file signed after packing carries its Authenticode certificate table after
// the trailer, with up to 7 zero bytes of padding before the table. Reading
// the file is the caller's: these functions get its size and its bytes
// through a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace Parsing {

// The results the programs give for a trailer (InstallUtils::SeekAppendedArchive).
constexpr int kPackedSizeInvalid = -2;     // fewer than 10 bytes, or 4 GiB or more
constexpr int kPackedTrailerInvalid = -5;  // E is not inside the packed bytes, or 2 GiB or more

// Fills data with the size bytes at offset of the file; false when they
// cannot all be read.
using PackedFileReader = std::function<bool(uint32_t offset, uint8_t* data, size_t size)>;

// A packed file has at least 10 bytes and fewer than 4 GiB.
bool PackedFileSizeValid(uint64_t fileSize);

// Where the packed bytes (program, archive, trailer) of a file of fileSize
// bytes end: fileSize, or, when the file's PE header names a certificate
// table that ends the file, the table's start less the padding before it. Of
// the places the padding allows (zero bytes only), the one whose trailer
// points at a ZIP archive's first local header is taken; when none does,
// fileSize.
uint32_t PackedContentEnd(const PackedFileReader& read, uint32_t fileSize);

// The trailer's value E.
uint32_t TrailerValue(const uint8_t (&trailer)[4]);

enum class TrailerCheck {
  kValid,          // E < contentEnd and E fits an int result
  kBeyondContent,  // E >= contentEnd
  kTooLarge,       // E is 2 GiB or more
};
TrailerCheck CheckTrailer(uint32_t exeSize, uint32_t contentEnd);

// The archive's size, contentEnd - 4 - E, or 0 when no byte lies between the
// executable and the trailer.
uint32_t AppendedArchiveSize(uint32_t exeSize, uint32_t contentEnd);

}  // namespace Parsing
