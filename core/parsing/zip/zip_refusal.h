// Why the ZIP reader refused an archive or one of its entries, in more detail
// than its result code carries (one code stands for "not a ZIP", "spans
// disks" and "damaged"), and in words for the log.
#pragma once

#include <cstdint>
#include <string>

#include "parsing/zip/zip_entry_data.h"
#include "parsing/zip/zip_result.h"

namespace Parsing {

enum class ZipRefusalCause {
  kNone,
  // The archive.
  kNotZip,               // no end-of-central-directory record
  kSpansDisks,           // a split or spanned archive
  kDirectoryOutside,     // the end records place the directory outside the archive
  kZip64RecordMissing,   // a ZIP64 locator without its record
  kEntryCountWrong,      // more entries than the directory can hold
  kDirectoryDamaged,     // the directory does not start with a file header
  kDirectoryEncrypted,
  kReadFailed,
  kOutOfMemory,
  // One entry.
  kEntryRecordDamaged,   // its directory record or local header is broken
  kEntryOutside,         // its local header lies outside the archive
  kTraditionalEncryption,
  kStrongEncryption,
  kAesEncryption,
  kUnsupportedMethod,
  kBrokenDeflate,
  kDataMismatch,         // its data does not match its CRC-32 or size
  kWriteFailed,          // the receiver of its data refused it
  kTargetNotCreated,     // the file it goes to could not be made
  kTargetPathTooLong,    // the file it goes to would have a path of 260 characters or more
  kFaultyArguments,
};

struct ZipRefusal {
  ZipRefusalCause m_cause = ZipRefusalCause::kNone;
  uint16_t m_method = 0;  // kUnsupportedMethod: the entry's compression method
};

// The name of a compression method of the application note ("BZip2",
// "LZMA", "Zstandard", ...), or an empty string for a number it does not name.
const char* ZipMethodName(uint16_t method);

// Why reading an entry's data (ReadZipEntryData, ReadZipEntryToMemory, or the
// readability check) gave result.
ZipRefusal ZipEntryDataRefusal(ZipResult result, const ZipEntryData& entry);

// Why describing an entry (ReadZipEntryRecord) gave result.
ZipRefusal ZipEntryRecordRefusal(ZipResult result);

// One sentence in English, without a final stop: "not a ZIP archive: ...",
// "compressed with method 12 (BZip2), which is not supported: ...".
std::string DescribeZipRefusal(const ZipRefusal& refusal);

}  // namespace Parsing
