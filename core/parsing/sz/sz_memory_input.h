// Archive bytes held in memory, read through the LZMA SDK's seekable input
// interface, so a 7z archive can be opened without a file, and by position,
// as the streaming block decoder reads them.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7zTypes.h>
}

#include "parsing/sz/sz_block_decoder.h"

namespace Parsing {

class SzMemoryInput {
 public:
  // data must outlive the object; nothing is copied.
  SzMemoryInput(const uint8_t* data, size_t size);
  SzMemoryInput(const SzMemoryInput&) = delete;
  SzMemoryInput& operator=(const SzMemoryInput&) = delete;

  // The interface to hand to SzArchive::Open. Reads never go past the end;
  // a position past the end reads nothing, a negative one is refused.
  ISeekInStreamPtr Stream() const { return &m_stream.vt; }

 private:
  struct State {
    ISeekInStream vt;  // first, so the SDK's pointer is the object's
    const uint8_t* data;
    size_t size;
    uint64_t position;
  };
  static SRes Read(ISeekInStreamPtr stream, void* buffer, size_t* size);
  static SRes Seek(ISeekInStreamPtr stream, Int64* position, ESzSeek origin);

  State m_stream;
};

class SzMemorySource final : public SzByteSource {
 public:
  // data must outlive the object; nothing is copied. Safe from any thread.
  SzMemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  // Never reads past the end; a position past it reads nothing.
  SRes ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) override;

 private:
  const uint8_t* m_data;
  size_t m_size;
};

}  // namespace Parsing
