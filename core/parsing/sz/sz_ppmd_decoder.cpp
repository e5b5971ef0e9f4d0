/*
 * Decodes one PPMd stream piece by piece. The SDK's range coder pulls single bytes through
 * ReadByte, which takes them from chunks the pack reader holds, while Next fills the output buffer
 * symbol by symbol. Open must succeed before Next is called. Because the byte callback cannot
 * return an error, failures are noted in m_input and checked after each SDK call that reads.
 */
#include "parsing/sz/sz_ppmd_decoder.h"

#include <algorithm>

namespace Parsing {

SzPpmdDecoder::SzPpmdDecoder(const ISzAlloc& allocator)
    : m_allocator(allocator), m_state(allocator), m_buffer(allocator) {
  m_input.vt.Read = ReadByte;
}

SzPpmdDecoder::~SzPpmdDecoder() {
  // Runs before m_state is destroyed, which holds the structure that Ppmd7_Free reads.
  if (m_ppmd != nullptr) Ppmd7_Free(m_ppmd, &m_allocator);
}

Byte SzPpmdDecoder::ReadByte(IByteInPtr input) {
  auto* in = reinterpret_cast<ByteInput*>(const_cast<IByteIn*>(input));
  if (in->current != in->end) return *in->current++;
  // A chunk is consumed in the reader only when it is used up, since the next Look may overwrite
  // it.
  in->reader->Skip(static_cast<size_t>(in->end - in->begin));
  in->begin = in->current = in->end = nullptr;
  if (in->result == SZ_OK) {
    const Byte* data = nullptr;
    size_t size = 0;
    in->result = in->reader->Look(data, size);
    if (in->result == SZ_OK && size > 0) {
      in->begin = in->current = data;
      in->end = data + size;
      return *in->current++;
    }
  }
  in->overrun = true;
  return 0;
}

SRes SzPpmdDecoder::InputFailure() const {
  // A failed read keeps its own code; a stream that merely ran out counts as damaged data.
  return m_input.result != SZ_OK ? m_input.result : SZ_ERROR_DATA;
}

SRes SzPpmdDecoder::Open(const SzCoderPlan& plan, SzPackReader& reader) {
  m_remaining = plan.unpackSize;
  m_capacity = plan.outputBytes;
  SRes result = m_state.Allocate(sizeof(CPpmd7));
  if (result != SZ_OK) return result;
  m_ppmd = reinterpret_cast<CPpmd7*>(m_state.Data());
  // Clears the model's memory pointer, so the destructor can free it even if the allocation below
  // fails.
  Ppmd7_Construct(m_ppmd);
  if (!Ppmd7_Alloc(m_ppmd, plan.ppmdMemory, &m_allocator)) return SZ_ERROR_MEM;
  result = m_buffer.Allocate(m_capacity);
  if (result != SZ_OK) return result;
  Ppmd7_Init(m_ppmd, plan.ppmdOrder);
  m_input.reader = &reader;
  m_ppmd->rc.dec.Stream = &m_input.vt;
  const bool started = Ppmd7z_RangeDec_Init(&m_ppmd->rc.dec);
  // Checked before started, because the zeros given past the end could pass for a valid start.
  if (m_input.overrun) return InputFailure();
  return started ? SZ_OK : SZ_ERROR_DATA;
}

SRes SzPpmdDecoder::Next(size_t maxSize, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  if (m_finished) return SZ_OK;
  Byte* const buffer = m_buffer.Data();
  const size_t wanted =
      static_cast<size_t>(std::min<uint64_t>(std::min(maxSize, m_capacity), m_remaining));
  for (size_t i = 0; i < wanted; ++i) {
    const int symbol = Ppmd7z_DecodeSymbol(m_ppmd);
    // Comes first, as a symbol decoded from made-up zeros means nothing.
    if (m_input.overrun) return InputFailure();
    // An end mark or a data error before the declared size.
    if (symbol < 0) return SZ_ERROR_DATA;
    buffer[i] = static_cast<Byte>(symbol);
  }
  m_remaining -= wanted;
  if (m_remaining == 0) {
    m_finished = true;
    // As the whole-block decoder requires: the range coder ends cleanly, and
    // exactly on the packed stream's last byte.
    const uint64_t unread = m_input.reader->Remaining() - (m_input.current - m_input.begin);
    if (!Ppmd7z_RangeDec_IsFinishedOK(&m_ppmd->rc.dec) || unread != 0) return SZ_ERROR_DATA;
  }
  data = buffer;
  size = wanted;
  return SZ_OK;
}

}  // namespace Parsing
