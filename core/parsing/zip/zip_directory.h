// The central directory of a ZIP archive and the walk through its entries.
// Single-disk archives are read, with their ZIP64 end records and extra
// fields. Whatever precedes the archive is skipped and whatever follows its
// end record is ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "parsing/text.h"
#include "parsing/zip/zip_entry_data.h"
#include "parsing/zip/zip_input.h"
#include "parsing/zip/zip_refusal.h"
#include "parsing/zip/zip_times.h"

namespace Parsing {

struct ZipDirectory {
  std::vector<unsigned char> m_bytes;  // the whole central directory
  uint64_t m_shift = 0;                // bytes of other data before the archive
  int m_count = 0;
  // The walk: the header of entry m_walkIndex starts at m_walkOffset.
  int m_walkIndex = 0;
  size_t m_walkOffset = 0;
};

// Finds the end record (within the last 65,535 bytes) and, when a ZIP64
// locator directly precedes it, the ZIP64 end record whose values replace
// the end record's; then reads the central directory. Results:
// kZipResultOpenFile when the input is not a single-disk archive we can read,
// kZipResultPassword when its central directory is encrypted,
// kZipResultAllocate when memory runs out; why (if given) receives the cause.
ZipResult ReadZipDirectory(ZipInput& input, ZipDirectory& directory, ZipRefusal* why = nullptr);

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
