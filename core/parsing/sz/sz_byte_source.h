// Where a streaming decoder reads an archive's bytes: a file on Windows, a
// buffer in memory for the fuzz targets and the build's payload check.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7zTypes.h>
}

namespace Parsing {

// The most bytes a decoding stage reads or hands on at once.
constexpr size_t kSzChunkSize = size_t{1} << 18;

// The archive's bytes by position from the start of the input.
class SzByteSource {
 public:
  virtual ~SzByteSource() = default;
  // Reads up to size bytes at offset into data and sets got; got is below
  // size only at the end of the input. SZ_OK or SZ_ERROR_READ. Called from
  // the decoding thread; one source may serve several decoders at once.
  virtual SRes ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) = 0;
};

}  // namespace Parsing
