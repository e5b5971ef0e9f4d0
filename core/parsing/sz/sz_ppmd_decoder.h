// The PPMd coder of a streaming block decode: the LZMA SDK's PPMd (variant H
// with the 7z range coder) over one packed stream, decoding into a buffer of
// its own, with the end checks of the SDK's whole-block decoder.
#pragma once

#include <cstddef>

extern "C" {
#include <Ppmd7.h>
}

#include "parsing/sz/sz_block_plan.h"
#include "parsing/sz/sz_pack_reader.h"

namespace Parsing {

class SzPpmdDecoder {
 public:
  explicit SzPpmdDecoder(const ISzAlloc& allocator);
  ~SzPpmdDecoder();
  SzPpmdDecoder(const SzPpmdDecoder&) = delete;
  SzPpmdDecoder& operator=(const SzPpmdDecoder&) = delete;

  // Sets up the model and reads the range coder's first bytes from reader,
  // which must outlive the object. SZ_OK, SZ_ERROR_MEM, SZ_ERROR_READ, or
  // SZ_ERROR_DATA for a stream that does not start as PPMd's does.
  SRes Open(const SzCoderPlan& plan, SzPackReader& reader);
  // The next bytes, at most maxSize, valid until the next call; none once
  // every byte was given and the end checked: the range coder finished
  // cleanly on the last byte of the packed stream.
  SRes Next(size_t maxSize, const Byte*& data, size_t& size);

 private:
  // The range coder's byte input over the packed stream. Reading past its end
  // gives 0 and marks the stream as overrun.
  struct ByteInput {
    IByteIn vt;  // first, so the SDK's pointer is the object's
    SzPackReader* reader = nullptr;
    const Byte* begin = nullptr;
    const Byte* current = nullptr;
    const Byte* end = nullptr;
    SRes result = SZ_OK;
    bool overrun = false;
  };
  static Byte ReadByte(IByteInPtr input);
  // The failure of a stream that was overrun or failed a read.
  SRes InputFailure() const;

  const ISzAlloc& m_allocator;
  SzAllocation m_state;  // the CPpmd7, which is too large for a stack
  CPpmd7* m_ppmd = nullptr;
  SzAllocation m_buffer;
  size_t m_capacity = 0;
  ByteInput m_input;
  uint64_t m_remaining = 0;
  bool m_finished = false;
};

}  // namespace Parsing
