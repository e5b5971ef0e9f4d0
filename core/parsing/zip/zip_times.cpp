/*
 * Walks the tag-and-size blocks of a ZIP extra field to the first extended-timestamp block and
 * converts its Unix seconds to file-time ticks. A malformed field yields the times read so far
 * instead of an error.
 */
#include "parsing/zip/zip_times.h"

#include "parsing/zip/zip_records.h"

namespace Parsing {

uint64_t FileTimeTicksFromUnixTime(uint32_t seconds) {
  constexpr uint64_t kTicksPerSecond = 10000000ULL;
  constexpr uint64_t kUnixEpochTicks = 116444736000000000ULL;  // 1970-01-01 from 1601-01-01
  return uint64_t{seconds} * kTicksPerSecond + kUnixEpochTicks;
}

ZipExtendedTimes ParseExtendedTimestamp(const unsigned char* extra, size_t size) {
  constexpr uint16_t kExtendedTimestampTag = 0x5455;
  ZipExtendedTimes times;
  size_t offset = 0;
  while (offset + 4 <= size) {
    const uint16_t tag = ReadLe16(extra + offset);
    const size_t blockSize = ReadLe16(extra + offset + 2);
    const unsigned char* block = extra + offset + 4;
    // The loop condition guarantees offset + 4 <= size, so this subtraction cannot wrap.
    if (blockSize > size - offset - 4) return times;
    if (tag == kExtendedTimestampTag && blockSize >= 1) {
      const unsigned flags = block[0];
      size_t position = 1;
      std::optional<uint64_t>* targets[] = {&times.m_modification, &times.m_access,
                                            &times.m_creation};
      for (unsigned bit = 0; bit < 3; ++bit) {
        // A clear bit takes no space in the block: flags 0x05 in a 9-byte block put modification
        // at 1 and creation at 5. With flags 0x03 in a 5-byte block, access would end at 9, so
        // only modification is returned.
        if ((flags & (1u << bit)) == 0) continue;
        if (position + 4 > blockSize) return times;
        *targets[bit] = FileTimeTicksFromUnixTime(ReadLe32(block + position));
        position += 4;
      }
      return times;
    }
    offset += 4 + blockSize;
  }
  return times;
}

}  // namespace Parsing
