/*
 * Serves archive bytes from memory through two interfaces. SzMemoryInput fills in the SDK's table
 * of callbacks and keeps a position that Seek sets and Read advances, while SzMemorySource takes
 * the offset with each call and keeps no position.
 */
#include "parsing/sz/sz_memory_input.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Parsing {

SzMemoryInput::SzMemoryInput(const uint8_t* data, size_t size) {
  m_stream.vt.Read = &SzMemoryInput::Read;
  m_stream.vt.Seek = &SzMemoryInput::Seek;
  m_stream.data = data;
  m_stream.size = size;
  m_stream.position = 0;
}

SRes SzMemoryInput::Read(ISeekInStreamPtr stream, void* buffer, size_t* size) {
  // vt is the first member of State, so the interface pointer is also the address of the state,
  // whose position has to change.
  auto* self = reinterpret_cast<State*>(const_cast<ISeekInStream*>(stream));
  size_t count = 0;
  // Seek may leave the position past the end; without this test the subtraction would wrap around.
  if (self->position < self->size) {
    const size_t left = self->size - static_cast<size_t>(self->position);
    count = *size < left ? *size : left;
    std::memcpy(buffer, self->data + self->position, count);
    self->position += count;
  }
  *size = count;
  return SZ_OK;
}

SRes SzMemoryInput::Seek(ISeekInStreamPtr stream, Int64* position, ESzSeek origin) {
  auto* self = reinterpret_cast<State*>(const_cast<ISeekInStream*>(stream));
  // Positions are kept within 0..INT64_MAX, so every sum below is checked
  // before it is made.
  Int64 base = 0;
  switch (origin) {
    case SZ_SEEK_SET: base = 0; break;
    case SZ_SEEK_CUR: base = static_cast<Int64>(self->position); break;
    case SZ_SEEK_END: base = static_cast<Int64>(self->size); break;
    default: return SZ_ERROR_PARAM;
  }
  const Int64 offset = *position;
  if (offset > 0 && base > std::numeric_limits<Int64>::max() - offset) return SZ_ERROR_READ;
  // With size 100 and SZ_SEEK_END, -30 gives 70 and -101 is refused, leaving the position as it
  // was.
  if (offset < 0 && base + offset < 0) return SZ_ERROR_READ;
  self->position = static_cast<uint64_t>(base + offset);
  *position = base + offset;
  return SZ_OK;
}

SRes SzMemorySource::ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) {
  got = 0;
  if (offset >= m_size) return SZ_OK;
  got = static_cast<size_t>(std::min<uint64_t>(size, m_size - offset));
  std::memcpy(data, m_data + offset, got);
  return SZ_OK;
}

}  // namespace Parsing
