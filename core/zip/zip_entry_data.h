// Streaming the data of one ZIP entry (stored or deflated) through fixed
// buffers, checking it against the entry's size and CRC-32 as it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "zip/zip_input.h"

// Entries are read and produced in pieces of this size.
constexpr size_t kZipBufferSize = 16 * 1024;

struct CZipEntryData {
  uint64_t m_offset = 0;  // first data byte, from the archive's start
  uint32_t m_compressedSize = 0;
  uint32_t m_uncompressedSize = 0;
  uint32_t m_crc32 = 0;
  uint16_t m_method = 0;
  uint16_t m_flags = 0;
};

// Whether the entry can be read at all: kZipErrPassword for an encrypted entry,
// kZipErrFlate for a method other than stored or deflated, else kZipOk.
ZRESULT CheckZipEntryReadable(const CZipEntryData& entry);

// The most bytes the entry's data can produce from what the archive holds
// (inputSize bytes in all): its stored bytes that lie inside the input, times
// deflate's largest expansion for a deflated entry, and never more than its
// declared size.
uint64_t ZipEntryDataBound(const CZipEntryData& entry, uint64_t inputSize);

// Receives each piece of produced data; false stops the read with kZipErrWrite.
using ZipDataSink = std::function<bool(const unsigned char* data, size_t size)>;

// Produces the entry's data into sink, reading the input through readBuffer and
// inflating through inflateBuffer (kZipBufferSize bytes each). Results:
// kZipOk; those of CheckZipEntryReadable; kZipErrRead when the input fails;
// kZipErrFlate for broken deflate data; kZipErrAllocate when the inflater
// cannot start; kZipErrWrite when the sink fails; kZipErrCorrupt when the data
// is longer or shorter than the entry's size or does not match its CRC-32
// (everything produced up to then has reached the sink).
ZRESULT ReadZipEntryData(CZipInput& input, const CZipEntryData& entry,
                         unsigned char* readBuffer, unsigned char* inflateBuffer,
                         const ZipDataSink& sink);
