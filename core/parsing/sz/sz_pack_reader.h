// Owned allocations through the archive's allocator, and the buffered reader
// of one packed stream that the coders of a streaming block decode read from.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7zTypes.h>
}

#include "parsing/sz/sz_byte_source.h"

namespace Parsing {

// Bytes from an ISzAlloc, released when the object goes.
class SzAllocation {
 public:
  explicit SzAllocation(const ISzAlloc& allocator) : m_allocator(allocator) {}
  ~SzAllocation() { ISzAlloc_Free(&m_allocator, m_data); }
  SzAllocation(const SzAllocation&) = delete;
  SzAllocation& operator=(const SzAllocation&) = delete;

  // SZ_OK or SZ_ERROR_MEM; zero bytes allocate nothing. Called once.
  SRes Allocate(size_t size);
  Byte* Data() const { return m_data; }

 private:
  const ISzAlloc& m_allocator;
  Byte* m_data = nullptr;
};

// One packed stream, a range of the archive, read in large blocks.
class SzPackReader {
 public:
  explicit SzPackReader(const ISzAlloc& allocator) : m_buffer(allocator) {}

  // Reads size bytes from offset through a buffer of bufferSize bytes (at
  // least 1 when size is not 0).
  SRes Open(SzByteSource& source, uint64_t offset, uint64_t size, size_t bufferSize);
  // The next unconsumed bytes, reading more when none are held; none at the
  // end of the stream or when the input ended early. Valid until the next
  // Look.
  SRes Look(const Byte*& data, size_t& size);
  // Consumes size of the bytes Look gave.
  void Skip(size_t size) {
    m_position += size;
    m_remaining -= size;
  }
  // Bytes of the stream not consumed yet.
  uint64_t Remaining() const { return m_remaining; }

 private:
  SzByteSource* m_source = nullptr;
  SzAllocation m_buffer;
  size_t m_capacity = 0;
  size_t m_position = 0;
  size_t m_end = 0;
  uint64_t m_nextOffset = 0;
  uint64_t m_unread = 0;
  uint64_t m_remaining = 0;
};

}  // namespace Parsing
