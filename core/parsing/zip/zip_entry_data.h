// Decoding the data of one ZIP entry (stored or deflated) through fixed
// buffers, checking it against the entry's size and CRC-32 as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "parsing/zip/zip_input.h"

namespace Parsing {

// Entries are read and produced in pieces of this size.
constexpr size_t kZipBufferSize = 16 * 1024;

struct ZipEntryData {
  uint64_t m_offset = 0;  // first data byte, from the archive's start
  uint64_t m_compressedSize = 0;
  uint64_t m_uncompressedSize = 0;
  uint32_t m_crc32 = 0;
  uint16_t m_method = 0;
  uint16_t m_flags = 0;
};

// Whether the entry can be read at all: kZipResultPassword for an encrypted
// entry, kZipResultFlate for a method other than stored or deflated, else
// kZipResultOk.
ZipResult CheckZipEntryReadable(const ZipEntryData& entry);

// The most bytes the entry's data can produce from what the archive holds
// (inputSize bytes in all): its stored bytes that lie inside the input, times
// deflate's largest expansion for a deflated entry, and never more than its
// declared size.
uint64_t ZipEntryDataBound(const ZipEntryData& entry, uint64_t inputSize);

// Receives each piece of produced data; false stops the read with kZipResultWrite.
using ZipDataSink = std::function<bool(const unsigned char* data, size_t size)>;

// Produces the entry's data into sink, reading the input through readBuffer and
// inflating through inflateBuffer (kZipBufferSize bytes each). Results:
// kZipResultOk; those of CheckZipEntryReadable; kZipResultRead when the input
// fails; kZipResultFlate for broken deflate data; kZipResultAllocate when the
// inflater cannot start; kZipResultWrite when the sink fails;
// kZipResultCorrupt when the data is longer or shorter than the entry's size
// or does not match its CRC-32 (everything produced up to then has reached
// the sink).
ZipResult ReadZipEntryData(ZipInput& input, const ZipEntryData& entry, unsigned char* readBuffer,
                           unsigned char* inflateBuffer, const ZipDataSink& sink);

// Reads the entry's data into data (replacing its content) with the same
// checks. Memory is reserved ahead only up to ZipEntryDataBound, so a declared
// size alone never makes it allocate more; kZipResultAllocate when memory
// runs out.
ZipResult ReadZipEntryToMemory(ZipInput& input, const ZipEntryData& entry,
                               unsigned char* readBuffer, unsigned char* inflateBuffer,
                               std::string& data);

}  // namespace Parsing
