// Where the ZIP parser takes its bytes from. Offsets are relative to the
// archive's first byte. The programs add a file input (core/zip/zip_file_input.h);
// the memory input here serves archives held in memory and the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parsing/zip/zip_result.h"

namespace Parsing {

class ZipInput {
 public:
  virtual ~ZipInput() = default;

  // Bytes from the archive's first byte to the end of the input.
  virtual uint64_t Size() const = 0;

  // Reads exactly size bytes at offset: kZipResultOk, or kZipResultRead when
  // the input fails or ends first.
  virtual ZipResult ReadAt(uint64_t offset, void* data, size_t size) = 0;
};

// A caller's buffer, not copied.
class MemoryZipInput : public ZipInput {
 public:
  MemoryZipInput(const void* data, size_t size)
      : m_data(static_cast<const unsigned char*>(data)), m_size(size) {}

  uint64_t Size() const override { return m_size; }
  ZipResult ReadAt(uint64_t offset, void* data, size_t size) override;

 private:
  const unsigned char* m_data;
  size_t m_size;
};

}  // namespace Parsing
