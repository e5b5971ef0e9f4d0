// The times a ZIP entry's extended-timestamp extra field ("UT") carries, as
// Windows file-time ticks (100 ns since 1601-01-01, UTC) in plain integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Parsing {

// The file-time ticks of a Unix time in seconds.
uint64_t FileTimeTicksFromUnixTime(uint32_t seconds);

struct ZipExtendedTimes {
  std::optional<uint64_t> m_modification;
  std::optional<uint64_t> m_access;
  std::optional<uint64_t> m_creation;
};

// Scans an extra field for the extended-timestamp block (tag 0x5455) and
// takes the times it carries: its flag byte announces, in this order,
// modification (bit 0), access (bit 1) and creation (bit 2) as 32-bit Unix
// times. Only times that fit inside the block are taken.
ZipExtendedTimes ParseExtendedTimestamp(const unsigned char* extra, size_t size);

}  // namespace Parsing
