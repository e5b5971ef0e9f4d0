// The packed-installer trailer arithmetic on any file: where the packed bytes
// end, what the trailer says and where the appended archive lies, with the
// results the programs give.
//
// Input: a 4-byte little-endian gap G, then the file's bytes B. The file is B
// with G zero bytes put before its last 16 bytes, so sizes and trailer values
// up to 4 GiB are reached without holding such a file.
#include <climits>
#include <cstring>

#include "parsing/packed_trailer.h"
#include "support/fuzz_target.h"

namespace {

constexpr size_t kTailSize = 16;

class VirtualFile {
 public:
  VirtualFile(const uint8_t* data, size_t size, uint32_t gap)
      : m_data(data), m_size(size), m_head(size > kTailSize ? size - kTailSize : 0), m_gap(gap) {}

  uint64_t Size() const { return uint64_t{m_size} + m_gap; }

  bool Read(uint32_t offset, uint8_t* out, size_t size) const {
    if (uint64_t{offset} + size > Size()) return false;
    for (size_t i = 0; i < size; ++i) out[i] = ByteAt(uint64_t{offset} + i);
    return true;
  }

 private:
  uint8_t ByteAt(uint64_t position) const {
    if (position < m_head) return m_data[position];
    if (position < m_head + m_gap) return 0;
    return m_data[position - m_gap];
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_head;
  uint32_t m_gap;
};

uint32_t Le32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) |
         (uint32_t{bytes[3]} << 24);
}

}  // namespace

TAVIK_FUZZ_TARGET(packed_trailer) {
  if (size < 4) return 0;
  const VirtualFile file(data + 4, size - 4, Le32(data));
  const uint64_t fileSize = file.Size();
  const Parsing::PackedFileReader read = [&file](uint32_t offset, uint8_t* out, size_t count) {
    return file.Read(offset, out, count);
  };

  FUZZ_CHECK(Parsing::PackedFileSizeValid(fileSize) ==
             (fileSize >= 10 && fileSize < (uint64_t{1} << 32)));
  if (!Parsing::PackedFileSizeValid(fileSize)) return 0;

  // The packed bytes end inside the file, with room for the trailer; an end
  // before the file's end was chosen because its trailer points at a ZIP
  // archive's first local header before it.
  const uint32_t end = Parsing::PackedContentEnd(read, static_cast<uint32_t>(fileSize));
  FUZZ_CHECK(end <= fileSize);
  FUZZ_CHECK(end >= 8);
  uint8_t trailer[4] = {};
  FUZZ_CHECK(file.Read(end - 4, trailer, sizeof(trailer)));
  const uint32_t exeSize = Parsing::TrailerValue(trailer);
  FUZZ_CHECK(exeSize == Le32(trailer));
  if (end != fileSize) {
    uint8_t header[4] = {};
    FUZZ_CHECK(uint64_t{exeSize} + 4 < end);
    FUZZ_CHECK(file.Read(exeSize, header, sizeof(header)));
    FUZZ_CHECK(std::memcmp(header, "PK\x03\x04", 4) == 0);
    FUZZ_CHECK(end < fileSize);
  }

  // The trailer's verdict and the archive range it gives.
  const Parsing::TrailerCheck check = Parsing::CheckTrailer(exeSize, end);
  const uint32_t archiveSize = Parsing::AppendedArchiveSize(exeSize, end);
  switch (check) {
    case Parsing::TrailerCheck::kBeyondContent:
      FUZZ_CHECK(exeSize >= end);
      break;
    case Parsing::TrailerCheck::kTooLarge:
      FUZZ_CHECK(exeSize < end && exeSize > static_cast<uint32_t>(INT_MAX));
      break;
    case Parsing::TrailerCheck::kValid:
      FUZZ_CHECK(exeSize < end && exeSize <= static_cast<uint32_t>(INT_MAX));
      break;
  }
  // The archive lies between the executable and the trailer, so inside the
  // file; none when they touch.
  if (uint64_t{exeSize} + 4 < end) {
    FUZZ_CHECK(archiveSize == end - 4 - exeSize);
  } else {
    FUZZ_CHECK(archiveSize == 0);
  }
  return 0;
}
