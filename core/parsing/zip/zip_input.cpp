/*
 * Serves reads from the caller's buffer, testing ranges by subtraction because offset + size could
 * wrap.
 */
#include "parsing/zip/zip_input.h"

#include <cstring>

namespace Parsing {

ZipResult MemoryZipInput::ReadAt(uint64_t offset, void* data, size_t size) {
  if (offset > m_size || size > m_size - offset) return kZipResultRead;
  if (size > 0) std::memcpy(data, m_data + offset, size);
  return kZipResultOk;
}

}  // namespace Parsing
