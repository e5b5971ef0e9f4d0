/*
 * Buffers one packed stream: Look refills only when all held bytes were consumed, and Skip moves
 * on within them. m_unread counts bytes not yet fetched and m_remaining bytes not yet consumed, so
 * after an early end of input Remaining stays above zero.
 */
#include "parsing/sz/sz_pack_reader.h"

#include <algorithm>

namespace Parsing {

SRes SzAllocation::Allocate(size_t size) {
  if (size == 0) return SZ_OK;
  m_data = static_cast<Byte*>(ISzAlloc_Alloc(&m_allocator, size));
  return m_data != nullptr ? SZ_OK : SZ_ERROR_MEM;
}

SRes SzPackReader::Open(SzByteSource& source, uint64_t offset, uint64_t size, size_t bufferSize) {
  m_source = &source;
  m_nextOffset = offset;
  m_unread = size;
  m_remaining = size;
  m_capacity = bufferSize;
  return m_buffer.Allocate(bufferSize);
}

SRes SzPackReader::Look(const Byte*& data, size_t& size) {
  // Ten bytes through a buffer of four arrive as 4, 4 and 2.
  if (m_position == m_end && m_unread > 0 && m_capacity > 0) {
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(m_unread, m_capacity));
    size_t got = 0;
    const SRes result = m_source->ReadAt(m_nextOffset, m_buffer.Data(), wanted, got);
    // Nothing has moved yet, so another Look would ask for the same range.
    if (result != SZ_OK) return result;
    got = std::min(got, wanted);
    m_position = 0;
    m_end = got;
    m_nextOffset += got;
    // A short read is the end of the input: nothing more will come.
    m_unread = got < wanted ? 0 : m_unread - got;
  }
  data = m_buffer.Data() + m_position;
  size = m_end - m_position;
  return SZ_OK;
}

}  // namespace Parsing
