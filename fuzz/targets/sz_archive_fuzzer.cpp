// The 7z layer on any bytes: open them as an in-memory archive, list every
// item and decode every file item, checking that what is reported as decoded
// is what the archive declares and that the block cache never changes a
// result.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "parsing/archive_path.h"
#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_memory_input.h"
#include "support/archive_name_check.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

namespace {

// A crafted header can declare blocks of any size; the decoder's allocations
// above this are refused (it answers SZ_ERROR_MEM), which keeps the run's
// memory bounded while the sizes real payloads use still decode.
constexpr size_t kAllocationLimit = size_t{32} << 20;

void* CappedAllocate(ISzAllocPtr, size_t size) {
  return size == 0 || size > kAllocationLimit ? nullptr : std::malloc(size);
}
void CappedRelease(ISzAllocPtr, void* address) { std::free(address); }
const ISzAlloc kCappedAllocator = {CappedAllocate, CappedRelease};

// A small read-ahead: inputs are small, and the stream's refills get exercised.
constexpr size_t kLookSize = 4096;

// Items whose decoding is repeated in an archive of their own, to compare
// with the result the shared block cache gave.
constexpr uint32_t kFreshChecks = 4;

struct Decoded {
  SRes result;
  std::vector<Byte> bytes;
};

Decoded DecodeAlone(const uint8_t* data, size_t size, uint32_t item) {
  Parsing::SzMemoryInput input(data, size);
  Parsing::SzArchive archive(kCappedAllocator, kLookSize);
  Decoded decoded{archive.Open(input.Stream()), {}};
  if (decoded.result != SZ_OK) return decoded;
  const Byte* bytes = nullptr;
  size_t length = 0;
  decoded.result = archive.Decode(item, bytes, length);
  if (decoded.result == SZ_OK && length > 0) decoded.bytes.assign(bytes, bytes + length);
  return decoded;
}

void CheckItem(const Parsing::SzArchive& archive, uint32_t item) {
  const Parsing::Text path = archive.ItemPath(item);
  FUZZ_CHECK(path.find(u'\0') == Parsing::Text::npos);
  // The name the extraction writes under: the same rules as for ZIP entries.
  FuzzArchiveName::CheckName(Parsing::MakeSafeArchivePath(path));
  uint64_t time = 0;
  archive.ModificationTime(item, time);
  archive.CreationTime(item, time);
  uint32_t attributes = 0;
  archive.Attributes(item, attributes);
}

}  // namespace

TAVIK_FUZZ_TARGET(sz_archive) {
  const std::unique_ptr<uint8_t[]> copy = FuzzInput::ExactCopy(data, size);

  Parsing::SzMemoryInput input(copy.get(), size);
  Parsing::SzArchive archive(kCappedAllocator, kLookSize);
  if (archive.Open(input.Stream()) != SZ_OK) return 0;

  uint32_t freshChecks = 0;
  uint32_t lastBlock = Parsing::SzArchive::kNoBlock;
  for (uint32_t item = 0; item < archive.ItemCount(); ++item) {
    CheckItem(archive, item);
    if (archive.IsDirectory(item)) continue;
    const uint32_t block = archive.ItemBlock(item);
    const Byte* bytes = nullptr;
    size_t length = 0;
    const SRes result = archive.Decode(item, bytes, length);
    if (result != SZ_OK) {
      FUZZ_CHECK(length == 0);
    } else {
      // Decoded means: the declared size, and the declared CRC if there is one.
      FUZZ_CHECK(length == archive.ItemSize(item));
      FUZZ_CHECK(length == 0 || bytes != nullptr);
      uint32_t crc = 0;
      if (archive.ItemCrc(item, crc)) FUZZ_CHECK(crc32_z(0, bytes, length) == crc);
    }
    // An item served from the cache (its block was asked for just before)
    // gives what decoding it alone gives.
    if (block != Parsing::SzArchive::kNoBlock && block == lastBlock &&
        freshChecks < kFreshChecks) {
      ++freshChecks;
      const Decoded alone = DecodeAlone(copy.get(), size, item);
      FUZZ_CHECK(alone.result == result);
      if (result == SZ_OK) {
        FUZZ_CHECK(alone.bytes.size() == length);
        FUZZ_CHECK(length == 0 || std::memcmp(alone.bytes.data(), bytes, length) == 0);
      }
    }
    lastBlock = block;
  }
  return 0;
}
