#include "parsing/sz/sz_block_stages.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <Bra.h>
}

namespace Parsing {

SzCoderStage::SzCoderStage(const ISzAlloc& allocator)
    : m_allocator(allocator), m_reader(allocator), m_dictionary(allocator), m_ppmd(allocator) {
  Lzma2Dec_CONSTRUCT(&m_lzma)
}

SzCoderStage::~SzCoderStage() { LzmaDec_FreeProbs(&m_lzma.decoder, &m_allocator); }

SRes SzCoderStage::Open(const SzCoderPlan& plan, SzByteSource& source) {
  m_method = plan.method;
  m_remaining = plan.unpackSize;
  SRes result = m_reader.Open(source, plan.packOffset, plan.packSize, plan.inputBytes);
  if (result != SZ_OK || m_method == SzMethod::kCopy) return result;
  if (m_method == SzMethod::kPpmd) return m_ppmd.Open(plan, m_reader);
  if (m_method == SzMethod::kLzma) {
    result = LzmaDec_AllocateProbs(&m_lzma.decoder, plan.props, plan.propsSize, &m_allocator);
  } else {
    result = Lzma2Dec_AllocateProbs(&m_lzma, plan.props[0], &m_allocator);
  }
  if (result != SZ_OK) return result;
  result = m_dictionary.Allocate(plan.dictionaryBytes);
  if (result != SZ_OK) return result;
  m_lzma.decoder.dic = m_dictionary.Data();
  m_lzma.decoder.dicBufSize = plan.dictionaryBytes;
  if (m_method == SzMethod::kLzma) {
    LzmaDec_Init(&m_lzma.decoder);
  } else {
    Lzma2Dec_Init(&m_lzma);
  }
  return SZ_OK;
}

SRes SzCoderStage::Next(size_t maxSize, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  switch (m_method) {
    case SzMethod::kCopy: return NextCopy(maxSize, data, size);
    case SzMethod::kPpmd: return m_ppmd.Next(maxSize, data, size);
    default: return NextLzma(maxSize, data, size);
  }
}

SRes SzCoderStage::NextCopy(size_t maxSize, const Byte*& data, size_t& size) {
  if (m_remaining == 0) return SZ_OK;
  const Byte* input = nullptr;
  size_t available = 0;
  const SRes result = m_reader.Look(input, available);
  if (result != SZ_OK) return result;
  if (available == 0) return SZ_ERROR_INPUT_EOF;
  size = static_cast<size_t>(std::min<uint64_t>(std::min(available, maxSize), m_remaining));
  data = input;
  m_reader.Skip(size);
  m_remaining -= size;
  return SZ_OK;
}

// The SDK's rules, one window of the dictionary at a time: the last window
// decodes with LZMA_FINISH_END and must meet the end of the packed stream,
// with an end mark or (LZMA only) without one; a call that neither reads nor
// writes is damaged data.
SRes SzCoderStage::NextLzma(size_t maxSize, const Byte*& data, size_t& size) {
  if (m_finished) return SZ_OK;
  CLzmaDec& decoder = m_lzma.decoder;
  if (decoder.dicPos == decoder.dicBufSize) decoder.dicPos = 0;
  const size_t start = decoder.dicPos;
  const size_t wanted = static_cast<size_t>(
      std::min<uint64_t>(std::min(maxSize, decoder.dicBufSize - start), m_remaining));
  const bool last = wanted == m_remaining;
  const SizeT limit = start + wanted;
  const ELzmaFinishMode finish = last ? LZMA_FINISH_END : LZMA_FINISH_ANY;
  for (;;) {
    const Byte* input = nullptr;
    size_t available = 0;
    SRes result = m_reader.Look(input, available);
    if (result != SZ_OK) return result;
    SizeT consumed = available;
    const SizeT before = decoder.dicPos;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    if (m_method == SzMethod::kLzma) {
      result = LzmaDec_DecodeToDic(&decoder, limit, input, &consumed, finish, &status);
    } else {
      result = Lzma2Dec_DecodeToDic(&m_lzma, limit, input, &consumed, finish, &status);
    }
    m_reader.Skip(consumed);
    if (result != SZ_OK) return result;
    const bool full = decoder.dicPos == limit;
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) {
      if (!last || !full || m_reader.Remaining() != 0) return SZ_ERROR_DATA;
      break;
    }
    if (m_method == SzMethod::kLzma && last && full && m_reader.Remaining() == 0 &&
        status == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK) {
      break;
    }
    if (consumed == 0 && before == decoder.dicPos) return SZ_ERROR_DATA;
    if (!last && full) break;
  }
  data = decoder.dic + start;
  size = wanted;
  m_remaining -= wanted;
  m_finished = last;
  return SZ_OK;
}

SRes SzFilterStage::Open(const SzBlockPlan& plan, SzStage& input) {
  m_input = &input;
  m_filter = plan.filter;
  m_pc = plan.filterPc;
  m_deltaDistance = plan.deltaDistance;
  Delta_Init(m_deltaState);
  m_x86State = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
  m_capacity = plan.outputBytes;
  return m_buffer.Allocate(m_capacity);
}

size_t SzFilterStage::Convert(size_t size) {
  Byte* const data = m_buffer.Data();
  if (size == 0) return 0;
  const UInt32 pc = m_pc + m_position;
  Byte* end = data + size;
  switch (m_filter) {
    case SzFilter::kDelta: Delta_Decode(m_deltaState, m_deltaDistance, data, size); break;
    case SzFilter::kX86: end = z7_BranchConvSt_X86_Dec(data, size, pc, &m_x86State); break;
    case SzFilter::kPpc: end = z7_BranchConv_PPC_Dec(data, size, pc); break;
    case SzFilter::kIa64: end = z7_BranchConv_IA64_Dec(data, size, pc); break;
    case SzFilter::kSparc: end = z7_BranchConv_SPARC_Dec(data, size, pc); break;
    case SzFilter::kArm: end = z7_BranchConv_ARM_Dec(data, size, pc); break;
    case SzFilter::kArmt: end = z7_BranchConv_ARMT_Dec(data, size, pc); break;
    case SzFilter::kArm64: end = z7_BranchConv_ARM64_Dec(data, size, pc); break;
    case SzFilter::kRiscv: end = z7_BranchConv_RISCV_Dec(data, size, pc); break;
    case SzFilter::kNone: break;
  }
  return static_cast<size_t>(end - data);
}

// The bytes a converter holds back wait at the front of the buffer for the
// rest of their instruction; at the end of the stream they go out as they
// are, as the whole-block filter leaves them.
SRes SzFilterStage::Next(size_t maxSize, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  Byte* const buffer = m_buffer.Data();
  if (m_held > 0) std::memmove(buffer, buffer + m_heldAt, m_held);
  size_t filled = m_held;
  m_held = 0;
  const size_t limit = std::min(maxSize, m_capacity);
  for (;;) {
    if (!m_inputEnded) {
      const Byte* input = nullptr;
      size_t got = 0;
      // With the buffer full, a call for one byte finds (and checks) the end.
      const SRes result = m_input->Next(filled < limit ? limit - filled : 1, input, got);
      if (result != SZ_OK) return result;
      if (got == 0) {
        m_inputEnded = true;
      } else {
        if (got > m_capacity - filled) return SZ_ERROR_FAIL;
        std::memcpy(buffer + filled, input, got);
        filled += got;
      }
    }
    size_t done = Convert(filled);
    if (m_inputEnded) done = filled;
    if (done > 0 || m_inputEnded) {
      data = buffer;
      size = done;
      m_heldAt = done;
      m_held = filled - done;
      m_position += static_cast<uint32_t>(done);
      return SZ_OK;
    }
  }
}

SRes SzBcj2Stage::Open(const SzBlockPlan& plan, SzStage* const (&inputs)[BCJ2_NUM_STREAMS]) {
  for (unsigned i = 0; i < BCJ2_NUM_STREAMS; ++i) m_inputs[i] = inputs[i];
  m_capacity = plan.outputBytes;
  m_remaining = plan.unpackSize;
  Bcj2Dec_Init(&m_decoder);
  // Empty to begin with, never null: the decoder moves these pointers.
  for (unsigned i = 0; i < BCJ2_NUM_STREAMS; ++i) {
    m_decoder.bufs[i] = m_carry[i];
    m_decoder.lims[i] = m_carry[i];
  }
  return m_buffer.Allocate(m_capacity);
}

SRes SzBcj2Stage::Pull(unsigned stream, Piece& piece) {
  return m_inputs[stream]->Next(kSzChunkSize, piece.data, piece.size);
}

// Gives the decoder more of a stream it ran out of. Call and jump values are
// 32-bit and must reach the decoder whole: a piece ending inside one hands
// its last bytes over through a small carry buffer.
SRes SzBcj2Stage::Refill(unsigned stream) {
  Piece& piece = m_pending[stream];
  if (piece.size == 0) {
    const SRes result = Pull(stream, piece);
    if (result != SZ_OK) return result;
    // The stream ended before the decoder had all it needs.
    if (piece.size == 0) return SZ_ERROR_DATA;
  }
  const size_t unit = BCJ2_IS_32BIT_STREAM(stream) ? 4 : 1;
  if (piece.size >= unit) {
    const size_t given = piece.size - piece.size % unit;
    m_decoder.bufs[stream] = piece.data;
    m_decoder.lims[stream] = piece.data + given;
    piece.data += given;
    piece.size -= given;
    return SZ_OK;
  }
  Byte* const carry = m_carry[stream];
  size_t have = 0;
  while (have < unit) {
    if (piece.size == 0) {
      const SRes result = Pull(stream, piece);
      if (result != SZ_OK) return result;
      if (piece.size == 0) return SZ_ERROR_DATA;
    }
    const size_t taken = std::min(unit - have, piece.size);
    std::memcpy(carry + have, piece.data, taken);
    have += taken;
    piece.data += taken;
    piece.size -= taken;
  }
  m_decoder.bufs[stream] = carry;
  m_decoder.lims[stream] = carry + unit;
  return SZ_OK;
}

// As the whole-block decoder requires: every stream used up to its end and
// the decoder in a state where the data may end.
SRes SzBcj2Stage::Finish() {
  for (unsigned i = 0; i < BCJ2_NUM_STREAMS; ++i) {
    if (m_decoder.bufs[i] != m_decoder.lims[i] || m_pending[i].size != 0) return SZ_ERROR_DATA;
    Piece rest;
    const SRes result = Pull(i, rest);
    if (result != SZ_OK) return result;
    if (rest.size != 0) return SZ_ERROR_DATA;
  }
  return Bcj2Dec_IsMaybeFinished(&m_decoder) ? SZ_OK : SZ_ERROR_DATA;
}

SRes SzBcj2Stage::Next(size_t maxSize, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  if (m_finished) return SZ_OK;
  Byte* const buffer = m_buffer.Data();
  const size_t wanted =
      static_cast<size_t>(std::min<uint64_t>(std::min(maxSize, m_capacity), m_remaining));
  m_decoder.dest = buffer;
  m_decoder.destLim = buffer + wanted;
  // Runs even for an empty output: the decoder reads the range coder's first
  // bytes before anything else, as the whole-block decoder's single call does.
  for (;;) {
    const SRes result = Bcj2Dec_Decode(&m_decoder);
    if (result != SZ_OK) return result;
    if (m_decoder.dest == m_decoder.destLim) break;
    if (m_decoder.state >= BCJ2_NUM_STREAMS) return SZ_ERROR_DATA;
    const SRes refilled = Refill(m_decoder.state);
    if (refilled != SZ_OK) return refilled;
  }
  m_remaining -= wanted;
  if (m_remaining == 0) {
    m_finished = true;
    const SRes result = Finish();
    if (result != SZ_OK) return result;
  }
  data = buffer;
  size = wanted;
  return SZ_OK;
}

}  // namespace Parsing
