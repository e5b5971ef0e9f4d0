/*
 * Turns the reader's coarse result codes into a precise cause, and the cause into a sentence for
 * the log. There are two mappings because one code means different things at different steps:
 * kZipResultCorrupt is a broken header while an entry is being described, but a CRC-32 or size
 * mismatch once its data is read. The caller picks the mapping for the step that failed and passes
 * the ZipRefusal to DescribeZipRefusal, which asks ZipMethodName about an unsupported method.
 */
#include "parsing/zip/zip_refusal.h"

#include "parsing/zip/zip_records.h"

namespace Parsing {

// Returns a string literal and never null, so DescribeZipRefusal can build a std::string from it
// directly. A name here does not mean that the method can be read.
const char* ZipMethodName(uint16_t method) {
  switch (method) {
    case 0: return "stored";
    case 1: return "Shrink";
    case 2: case 3: case 4: case 5: return "Reduce";
    case 6: return "Implode";
    case 8: return "Deflate";
    case 9: return "Deflate64";
    case 10: return "PKWARE DCL Implode";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 16: return "IBM z/OS CMPSC";
    case 18: return "IBM TERSE";
    case 19: return "IBM LZ77";
    case 20: case 93: return "Zstandard";
    case 94: return "MP3";
    case 95: return "XZ";
    case 96: return "JPEG";
    case 97: return "WavPack";
    case 98: return "PPMd";
    case kMethodAesEncrypted: return "WinZip AES";
    default: return "";
  }
}

// The result alone does not tell which encryption or which method was met, so the entry's method
// and flags settle those two cases.
ZipRefusal ZipEntryDataRefusal(ZipResult result, const ZipEntryData& entry) {
  ZipRefusal refusal;
  switch (result) {
    case kZipResultOk:
      break;
    case kZipResultPassword:
      // Method 99 is tested before the flag, so an AES entry is reported as AES even if its
      // strong-encryption bit is set too. An entry with neither mark counts as traditionally
      // encrypted.
      if (entry.m_method == kMethodAesEncrypted) {
        refusal.m_cause = ZipRefusalCause::kAesEncryption;
      } else if (entry.m_flags & kFlagStrongEncryption) {
        refusal.m_cause = ZipRefusalCause::kStrongEncryption;
      } else {
        refusal.m_cause = ZipRefusalCause::kTraditionalEncryption;
      }
      break;
    case kZipResultFlate:
      // For a method the reader handles, the failure is put down to the data; for any other, the
      // number is kept for the message. Method 12 gives kUnsupportedMethod with m_method 12.
      if (entry.m_method == kMethodStored || entry.m_method == kMethodDeflated) {
        refusal.m_cause = ZipRefusalCause::kBrokenDeflate;
      } else {
        refusal.m_cause = ZipRefusalCause::kUnsupportedMethod;
        refusal.m_method = entry.m_method;
      }
      break;
    case kZipResultCorrupt: refusal.m_cause = ZipRefusalCause::kDataMismatch; break;
    case kZipResultWrite: refusal.m_cause = ZipRefusalCause::kWriteFailed; break;
    case kZipResultAllocate: refusal.m_cause = ZipRefusalCause::kOutOfMemory; break;
    // Takes kZipResultRead and every code without a case here, including kZipResultArguments,
    // which ZipEntryRecordRefusal reports as kFaultyArguments.
    default: refusal.m_cause = ZipRefusalCause::kReadFailed; break;
  }
  return refusal;
}

ZipRefusal ZipEntryRecordRefusal(ZipResult result) {
  ZipRefusal refusal;
  switch (result) {
    case kZipResultOk: break;
    case kZipResultCorrupt: refusal.m_cause = ZipRefusalCause::kEntryRecordDamaged; break;
    case kZipResultRead: refusal.m_cause = ZipRefusalCause::kEntryOutside; break;
    case kZipResultAllocate: refusal.m_cause = ZipRefusalCause::kOutOfMemory; break;
    default: refusal.m_cause = ZipRefusalCause::kFaultyArguments; break;
  }
  return refusal;
}

std::string DescribeZipRefusal(const ZipRefusal& refusal) {
  constexpr const char* kNoPassword = ", and no password is taken";
  // The switch has no default, so a compiler that checks enum switches can point out a cause added
  // without a sentence. The return after it serves values outside the enum.
  switch (refusal.m_cause) {
    case ZipRefusalCause::kNone: return "no refusal";
    case ZipRefusalCause::kNotZip:
      return "not a ZIP archive: no end of central directory record in its last 64 KiB";
    case ZipRefusalCause::kSpansDisks:
      return "the archive spans several disks (split or spanned), which is not supported";
    case ZipRefusalCause::kDirectoryOutside:
      return "damaged: its end record places the central directory outside the archive";
    case ZipRefusalCause::kZip64RecordMissing:
      return "damaged: its ZIP64 end locator points to no ZIP64 end record";
    case ZipRefusalCause::kEntryCountWrong:
      return "damaged: its end record counts more entries than its central directory holds";
    case ZipRefusalCause::kDirectoryDamaged:
      return "damaged: its central directory does not begin with a file header";
    case ZipRefusalCause::kDirectoryEncrypted:
      return std::string("the central directory is encrypted") + kNoPassword;
    case ZipRefusalCause::kReadFailed: return "the archive could not be read";
    case ZipRefusalCause::kOutOfMemory: return "out of memory";
    case ZipRefusalCause::kEntryRecordDamaged:
      return "damaged: the entry's central directory record or local header is broken";
    case ZipRefusalCause::kEntryOutside:
      return "damaged: the entry's local header lies outside the archive";
    case ZipRefusalCause::kTraditionalEncryption:
      return std::string("the entry is encrypted (traditional PKWARE encryption)") + kNoPassword;
    case ZipRefusalCause::kStrongEncryption:
      return std::string("the entry is encrypted (PKWARE strong encryption)") + kNoPassword;
    case ZipRefusalCause::kAesEncryption:
      return std::string("the entry is encrypted (WinZip AES, method 99)") + kNoPassword;
    case ZipRefusalCause::kUnsupportedMethod: {
      // The name is empty for a number ZipMethodName does not know: 12 reads "method 12 (BZip2)",
      // while 7 reads "method 7 (unknown)".
      const std::string name = ZipMethodName(refusal.m_method);
      return "the entry is compressed with method " + std::to_string(refusal.m_method) +
             (name.empty() ? std::string(" (unknown)") : " (" + name + ")") +
             ", which is not supported: only stored (0) and Deflate (8) entries are read";
    }
    case ZipRefusalCause::kBrokenDeflate: return "damaged: the entry's Deflate data is broken";
    case ZipRefusalCause::kDataMismatch:
      return "damaged: the entry's data does not match its CRC-32 or size";
    case ZipRefusalCause::kWriteFailed: return "the entry's data could not be written";
    case ZipRefusalCause::kTargetNotCreated: return "the entry's file could not be created";
    case ZipRefusalCause::kTargetPathTooLong:
      return "the entry's file would have a path of 260 characters or more";
    case ZipRefusalCause::kFaultyArguments: return "the reader was called with faulty arguments";
  }
  return "unknown refusal";
}

}  // namespace Parsing
