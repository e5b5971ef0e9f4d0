// The central directory of a ZIP archive and the walk through its entries.
// Only single-disk archives without ZIP64 records are read. Whatever precedes
// the archive is skipped and whatever follows its end record is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "parsing/text.h"
#include "parsing/zip_entry_data.h"
#include "parsing/zip_input.h"
#include "parsing/zip_times.h"

namespace Parsing {

struct ZipDirectory {
  std::vector<unsigned char> m_bytes;  // the whole central directory
  uint64_t m_shift = 0;                // bytes of other data before the archive
  int m_count = 0;
  // The walk: the header of entry m_walkIndex starts at m_walkOffset.
  int m_walkIndex = 0;
  size_t m_walkOffset = 0;
};

// Finds the end record (within the last 65,535 bytes) and reads the central
// directory. kZipResultOpenFile when the input is not a single-disk archive
// we can read, kZipResultAllocate when memory runs out.
ZipResult ReadZipDirectory(ZipInput& input, ZipDirectory& directory);

// One entry as the directory and its local header describe it.
struct ZipEntryRecord {
  Text m_name;               // see ZipEntryName
  uint32_t m_attributes = 0;  // kZipAttribute* bits
  uint16_t m_dosDate = 0;     // local time
  uint16_t m_dosTime = 0;
  ZipExtendedTimes m_times;  // from the local header's extra field
  ZipEntryData m_data;
};

// Describes entry index, walking the directory on from the last entry
// described, or from the first one when index lies before it. Results:
// kZipResultArguments for an index outside 0..count-1, kZipResultCorrupt for
// a damaged directory record or local header, kZipResultRead when the local
// header lies outside the input, kZipResultAllocate when memory runs out.
ZipResult ReadZipEntryRecord(ZipInput& input, ZipDirectory& directory, int index,
                             ZipEntryRecord& record);

}  // namespace Parsing
