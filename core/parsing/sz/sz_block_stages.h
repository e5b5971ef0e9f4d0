// The stages a solid block streams through: coders that read packed streams
// (copy, LZMA, LZMA2, PPMd), a filter after a coder (Delta or a branch converter)
// and the BCJ2 decoder over four streams. Each stage gives its output in
// pieces and checks the end of its stream as the SDK's whole-block decoder
// does.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <Bcj2.h>
#include <Delta.h>
#include <Lzma2Dec.h>
}

#include "parsing/sz/sz_block_plan.h"
#include "parsing/sz/sz_pack_reader.h"
#include "parsing/sz/sz_ppmd_decoder.h"

namespace Parsing {

class SzStage {
 public:
  virtual ~SzStage() = default;
  // The next bytes of the stream, at most maxSize (at least 1), valid until
  // the next call; none once every byte was given and the stream's end
  // checked.
  virtual SRes Next(size_t maxSize, const Byte*& data, size_t& size) = 0;
};

// A copy, LZMA, LZMA2 or PPMd coder over one packed stream. LZMA output comes
// straight out of the circular dictionary.
class SzCoderStage final : public SzStage {
 public:
  explicit SzCoderStage(const ISzAlloc& allocator);
  ~SzCoderStage() override;
  SzCoderStage(const SzCoderStage&) = delete;
  SzCoderStage& operator=(const SzCoderStage&) = delete;

  SRes Open(const SzCoderPlan& plan, SzByteSource& source);
  SRes Next(size_t maxSize, const Byte*& data, size_t& size) override;

 private:
  SRes NextCopy(size_t maxSize, const Byte*& data, size_t& size);
  SRes NextLzma(size_t maxSize, const Byte*& data, size_t& size);

  const ISzAlloc& m_allocator;
  SzMethod m_method = SzMethod::kCopy;
  SzPackReader m_reader;
  SzAllocation m_dictionary;
  CLzma2Dec m_lzma;  // its decoder member alone serves LZMA
  SzPpmdDecoder m_ppmd;
  uint64_t m_remaining = 0;
  bool m_finished = false;
};

// Delta or a branch converter after a coder, on a buffer of its own: the
// coder's dictionary must keep the bytes as they were coded.
class SzFilterStage final : public SzStage {
 public:
  explicit SzFilterStage(const ISzAlloc& allocator) : m_buffer(allocator) {}

  SRes Open(const SzBlockPlan& plan, SzStage& input);
  SRes Next(size_t maxSize, const Byte*& data, size_t& size) override;

 private:
  // Converts the front of the buffer; returns how many bytes are final.
  size_t Convert(size_t size);

  SzStage* m_input = nullptr;
  SzAllocation m_buffer;
  size_t m_capacity = 0;
  SzFilter m_filter = SzFilter::kNone;
  uint32_t m_pc = 0;
  unsigned m_deltaDistance = 0;
  Byte m_deltaState[DELTA_STATE_SIZE] = {};
  uint32_t m_x86State = 0;
  uint32_t m_position = 0;  // the stream position of the buffer's front, as the converters count it
  size_t m_heldAt = 0;      // bytes kept back for the next call
  size_t m_held = 0;
  bool m_inputEnded = false;
};

// BCJ2 over its main, call, jump and range coder streams.
class SzBcj2Stage final : public SzStage {
 public:
  explicit SzBcj2Stage(const ISzAlloc& allocator) : m_buffer(allocator) {}

  // inputs in BCJ2's stream order: main, call, jump, range coder.
  SRes Open(const SzBlockPlan& plan, SzStage* const (&inputs)[BCJ2_NUM_STREAMS]);
  SRes Next(size_t maxSize, const Byte*& data, size_t& size) override;

 private:
  struct Piece {
    const Byte* data = nullptr;
    size_t size = 0;
  };
  SRes Refill(unsigned stream);
  SRes Pull(unsigned stream, Piece& piece);
  SRes Finish();

  SzStage* m_inputs[BCJ2_NUM_STREAMS] = {};
  Piece m_pending[BCJ2_NUM_STREAMS];
  // A call or jump value split between two input pieces.
  alignas(4) Byte m_carry[BCJ2_NUM_STREAMS][4] = {};
  SzAllocation m_buffer;
  size_t m_capacity = 0;
  uint64_t m_remaining = 0;
  bool m_finished = false;
  CBcj2Dec m_decoder;
};

}  // namespace Parsing
