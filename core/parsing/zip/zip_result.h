// Result codes of the ZIP parsing core. They have the values of the reader's
// ZRESULT codes (core/zip/zip_reader.h), which pass them on unchanged.
#pragma once

#include <cstdint>

namespace Parsing {

using ZipResult = uint32_t;

constexpr ZipResult kZipResultOk = 0;
constexpr ZipResult kZipResultOpenFile = 0x200;  // not a single-disk archive we can read
constexpr ZipResult kZipResultAllocate = 0x300;
constexpr ZipResult kZipResultWrite = 0x400;     // the data's receiver refused it
constexpr ZipResult kZipResultCorrupt = 0x700;   // damaged record, or data failing its CRC-32 or size
constexpr ZipResult kZipResultRead = 0x800;
constexpr ZipResult kZipResultPassword = 0x1000;   // the entry is encrypted
constexpr ZipResult kZipResultArguments = 0x10000;
constexpr ZipResult kZipResultFlate = 0x5000000;   // unsupported method or broken deflate data

}  // namespace Parsing
