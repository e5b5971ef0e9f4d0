// Streaming decode of one solid block of an open 7z archive: the block's coder
// chain runs through the LZMA SDK's streaming decoders (LZMA, LZMA2, PPMd or a
// plain copy, with a Delta or branch filter, or the four-stream BCJ2 chain),
// and its items come out one after another in small pieces. Memory is bounded
// by the chain's dictionaries, PPMd models and fixed buffers, never by the
// block's unpacked size.
//
// A block's rules are those of the SDK's whole-block decoder: the same chains
// are supported, and the same archives decode or fail (a damaged stream may
// fail with a different code, as the streaming decoder can meet an item's
// CRC before the end of the stream).
//
// Several decoders may run at once on one archive from different threads:
// the archive is only read.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7zTypes.h>
}

#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_byte_source.h"

namespace Parsing {

// Receives the items of a block in archive order as they are decoded.
class SzItemSink {
 public:
  virtual ~SzItemSink() = default;
  // An item's bytes start.
  virtual SRes BeginItem(uint32_t item) = 0;
  // The next bytes of the current item, at most SzBlockDecoder::kChunkSize;
  // valid during the call only.
  virtual SRes ItemData(const Byte* data, size_t size) = 0;
  // All the item's bytes were given, their count is the item's size and they
  // matched the CRC the archive declares for the item, if any. (A block CRC
  // can only be checked when Decode returns SZ_OK.)
  virtual SRes EndItem(uint32_t item) = 0;
};

class SzBlockDecoder {
 public:
  // The most bytes one ItemData call gives.
  static constexpr size_t kChunkSize = kSzChunkSize;

  // archive must be open and outlive the decoder; allocator must outlive it
  // and be safe to call from the decoding thread.
  SzBlockDecoder(const SzArchive& archive, const ISzAlloc& allocator);
  ~SzBlockDecoder();
  SzBlockDecoder(const SzBlockDecoder&) = delete;
  SzBlockDecoder& operator=(const SzBlockDecoder&) = delete;

  // The bytes Decode will allocate for the block (dictionaries, probability
  // tables, stream and filter buffers): per packed stream a read buffer of up
  // to 256 KiB; per LZMA or LZMA2 coder its probability table and a
  // dictionary of the smaller of its dictionary size (as LzmaDec rounds it)
  // and its unpacked size; per PPMd coder its model's memory (as its
  // properties declare it), its state and an output buffer of up to
  // kChunkSize; after a filter or BCJ2 an output buffer of up to kChunkSize.
  // Nothing grows with the block's size beyond its dictionaries.
  // SZ_OK, or the result Decode would
  // fail with before reading anything (SZ_ERROR_UNSUPPORTED for a chain the
  // SDK does not decode, SZ_ERROR_FAIL or SZ_ERROR_DATA for a block
  // description that does not hold together).
  SRes MemoryNeeded(uint32_t block, uint64_t& bytes) const;

  // Decodes the block and hands its items with data to sink, in order: for
  // each, BeginItem, its bytes through ItemData, then EndItem. SZ_OK when the
  // whole block decoded, every item matched its CRC and the block matched its
  // own CRC, if declared. Otherwise the first failure: the SDK's codes
  // (SZ_ERROR_DATA, SZ_ERROR_CRC, SZ_ERROR_UNSUPPORTED, SZ_ERROR_MEM,
  // SZ_ERROR_READ, SZ_ERROR_INPUT_EOF, SZ_ERROR_FAIL), or the first result
  // other than SZ_OK a sink call returned, unchanged. After a failure no
  // further sink call is made; the item begun last has no EndItem.
  // Everything allocated is released before Decode returns.
  SRes Decode(uint32_t block, SzByteSource& source, SzItemSink& sink);

 private:
  const SzArchive& m_archive;
  const ISzAlloc& m_allocator;
};

}  // namespace Parsing
