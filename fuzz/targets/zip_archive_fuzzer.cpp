// The ZIP reader on any bytes, as an archive held in memory: every entry is
// described and decoded, and the results must be safe to act on. A name the
// extraction would write stays inside the destination and names neither a
// device nor a stream; data reported as extracted has its declared size and
// CRC-32; decoding never reads past the archive, and the memory reserved for
// an entry never exceeds what its packed bytes can produce; every refusal
// names its cause.
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "parsing/path_names.h"
#include "parsing/zip/zip_directory.h"
#include "parsing/zip/zip_entry_data.h"
#include "parsing/zip/zip_records.h"
#include "parsing/zip/zip_refusal.h"
#include "support/archive_name_check.h"
#include "support/fuzz_target.h"

using Parsing::Text;
using Parsing::TextView;

namespace {

// Decoded bytes per input, over all entries: keeps each run short while the
// entries' bounds (packed bytes times deflate's ratio) stay honoured.
constexpr uint64_t kDecodeBudget = 4 << 20;

void CheckData(const Parsing::ZipEntryData& entry, const std::vector<unsigned char>& archive,
               Parsing::ZipResult result, const std::string& data) {
  const uint64_t bound = Parsing::ZipEntryDataBound(entry, archive.size());
  FUZZ_CHECK(bound <= entry.m_uncompressedSize);
  FUZZ_CHECK(data.size() <= bound);
  // A reservation of a short string may round up to twice its small buffer.
  FUZZ_CHECK(data.capacity() <= (std::max<uint64_t>)(bound, 2 * std::string().capacity()));
  if (result != Parsing::kZipResultOk) return;
  FUZZ_CHECK(data.size() == entry.m_uncompressedSize);
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
  FUZZ_CHECK(::crc32(::crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(data.size())) ==
             entry.m_crc32);
  // Stored data is the archive's own bytes at the entry's offset.
  if (entry.m_method == Parsing::kMethodStored && !data.empty()) {
    FUZZ_CHECK(entry.m_offset + data.size() <= archive.size());
    FUZZ_CHECK(std::memcmp(data.data(), archive.data() + entry.m_offset, data.size()) == 0);
  }
}

}  // namespace

TAVIK_FUZZ_TARGET(zip_archive) {
  // An exactly sized copy: a read past the archive's end touches no other data.
  const std::vector<unsigned char> archive(data, data + size);
  Parsing::MemoryZipInput input(archive.data(), archive.size());
  Parsing::ZipDirectory directory;
  Parsing::ZipRefusal why;
  // A refusal always names its cause; a success names none.
  if (Parsing::ReadZipDirectory(input, directory, &why) != Parsing::kZipResultOk) {
    FUZZ_CHECK(why.m_cause != Parsing::ZipRefusalCause::kNone);
    FUZZ_CHECK(!Parsing::DescribeZipRefusal(why).empty());
    return 0;
  }
  FUZZ_CHECK(why.m_cause == Parsing::ZipRefusalCause::kNone);
  FUZZ_CHECK(directory.m_bytes.size() <= archive.size());
  FUZZ_CHECK(directory.m_shift <= archive.size());

  std::vector<unsigned char> readBuffer(Parsing::kZipBufferSize);
  std::vector<unsigned char> inflateBuffer(Parsing::kZipBufferSize);
  uint64_t budget = kDecodeBudget;
  Text firstName;
  bool described = false;
  for (int i = 0; i < directory.m_count; ++i) {
    Parsing::ZipEntryRecord record;
    const Parsing::ZipResult result = Parsing::ReadZipEntryRecord(input, directory, i, record);
    if (result == Parsing::kZipResultCorrupt) break;  // the walk cannot pass a broken record
    if (result != Parsing::kZipResultOk) continue;
    if (i == 0) {
      firstName = record.m_name;
      described = true;
    }
    FuzzArchiveName::CheckName(record.m_name);
    FUZZ_CHECK((record.m_attributes & ~Parsing::kZipAttributeMask) == 0);

    const uint64_t bound = Parsing::ZipEntryDataBound(record.m_data, archive.size());
    if (bound > budget) continue;
    budget -= bound;
    std::string decoded;
    const Parsing::ZipResult read = Parsing::ReadZipEntryToMemory(
        input, record.m_data, readBuffer.data(), inflateBuffer.data(), decoded);
    CheckData(record.m_data, archive, read, decoded);
    if (read != Parsing::kZipResultOk) {
      const Parsing::ZipRefusal refusal = Parsing::ZipEntryDataRefusal(read, record.m_data);
      FUZZ_CHECK(refusal.m_cause != Parsing::ZipRefusalCause::kNone);
      FUZZ_CHECK(!Parsing::DescribeZipRefusal(refusal).empty());
    }
  }
  // Walking back to the first entry describes it as before.
  if (described && directory.m_count > 1) {
    Parsing::ZipEntryRecord again;
    FUZZ_CHECK(Parsing::ReadZipEntryRecord(input, directory, 0, again) == Parsing::kZipResultOk);
    FUZZ_CHECK(again.m_name == firstName);
  }
  return 0;
}
