// The streaming block decoder on any bytes: every block of an archive that
// opens is streamed and compared with what the whole-block decoder gives for
// the same items, with the memory it takes counted through the allocation
// hooks, and streamed again with a sink that stops at a point the input picks.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <zlib.h>

#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_block_decoder.h"
#include "parsing/sz/sz_memory_input.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

namespace {

using Parsing::SzBlockDecoder;

// As in the sz_archive target: larger allocations are refused.
constexpr size_t kAllocationLimit = size_t{32} << 20;
constexpr size_t kLookSize = 4096;

// Allocations counted through a header in front of each block.
struct Counted {
  size_t current = 0;
  size_t peak = 0;
};
Counted g_counted;
constexpr size_t kHeader = 16;

void* CountingAllocate(ISzAllocPtr, size_t size) {
  if (size == 0 || size > kAllocationLimit) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  g_counted.current += size;
  if (g_counted.current > g_counted.peak) g_counted.peak = g_counted.current;
  return block + kHeader;
}
void CountingRelease(ISzAllocPtr, void* address) {
  if (address == nullptr) return;
  auto* block = static_cast<unsigned char*>(address) - kHeader;
  size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  g_counted.current -= size;
  std::free(block);
}
const ISzAlloc kCountingAllocator = {CountingAllocate, CountingRelease};

// For the whole-block decoder, empty allocations are real ones: its BCJ2
// path adds 0 to the pointer of an empty call or jump stream, which a null
// would make a sanitizer report in the SDK rather than in the code tested.
void* CappedAllocate(ISzAllocPtr, size_t size) {
  return size > kAllocationLimit ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void CappedRelease(ISzAllocPtr, void* address) { std::free(address); }
const ISzAlloc kCappedAllocator = {CappedAllocate, CappedRelease};

// Records the items as they come, checking the order of the calls; stops
// with kStopped at call number stopAt (counted from 1; 0 never stops).
constexpr SRes kStopped = SZ_ERROR_PROGRESS;

class RecordingSink final : public Parsing::SzItemSink {
 public:
  struct Item {
    uint32_t item;
    std::vector<Byte> bytes;
    bool ended;
  };
  explicit RecordingSink(size_t stopAt = 0) : m_stopAt(stopAt) {}

  SRes BeginItem(uint32_t item) override {
    FUZZ_CHECK(!m_stopped);
    FUZZ_CHECK(items.empty() || items.back().ended);
    FUZZ_CHECK(items.empty() || items.back().item < item);
    items.push_back({item, {}, false});
    return Call();
  }
  SRes ItemData(const Byte* data, size_t size) override {
    FUZZ_CHECK(!m_stopped);
    FUZZ_CHECK(!items.empty() && !items.back().ended);
    FUZZ_CHECK(size <= SzBlockDecoder::kChunkSize);
    items.back().bytes.insert(items.back().bytes.end(), data, data + size);
    return Call();
  }
  SRes EndItem(uint32_t item) override {
    FUZZ_CHECK(!m_stopped);
    FUZZ_CHECK(!items.empty() && !items.back().ended && items.back().item == item);
    items.back().ended = true;
    return Call();
  }

  std::vector<Item> items;
  size_t calls = 0;

 private:
  SRes Call() {
    ++calls;
    if (calls != m_stopAt) return SZ_OK;
    m_stopped = true;
    return kStopped;
  }
  const size_t m_stopAt;
  bool m_stopped = false;
};

// What the whole-block decoder gives for one item.
struct Reference {
  uint32_t item;
  SRes result;
  std::vector<Byte> bytes;
};

std::vector<Reference> WholeBlockItems(Parsing::SzArchive& archive, uint32_t block) {
  const CSzArEx& db = archive.Database();
  std::vector<Reference> items;
  const uint32_t end = std::min(db.FolderToFile[size_t{block} + 1], db.NumFiles);
  for (uint32_t item = db.FolderToFile[block]; item < end; ++item) {
    if (db.FileToFolder[item] != block) continue;
    const Byte* bytes = nullptr;
    size_t length = 0;
    Reference reference{item, archive.Decode(item, bytes, length), {}};
    if (reference.result == SZ_OK && length > 0) reference.bytes.assign(bytes, bytes + length);
    items.push_back(std::move(reference));
  }
  return items;
}

// A bound that does not grow with the block's unpacked size: each coder's
// dictionary (as its properties declare it, with the decoder's rounding) or
// PPMd model memory, probability tables or PPMd state, plus fixed buffers.
uint64_t SizeIndependentBound(const CSzArEx& db, uint32_t block) {
  const CSzAr& ar = db.db;
  const Byte* props = ar.CodersData + ar.FoCodersOffsets[block];
  CSzData description{props, ar.FoCodersOffsets[size_t{block} + 1] - ar.FoCodersOffsets[block]};
  CSzFolder folder;
  if (SzGetNextFolderItem(&folder, &description) != SZ_OK) return 0;
  uint64_t bound = uint64_t{2} << 20;
  for (uint32_t i = 0; i < folder.NumCoders; ++i) {
    const CSzCoderInfo& coder = folder.Coders[i];
    uint64_t dictionary = 0;
    if (coder.MethodID == 0x30101 && coder.PropsSize >= 5) {
      const Byte* p = props + coder.PropsOffset + 1;
      dictionary = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    } else if (coder.MethodID == 0x30401 && coder.PropsSize == 5) {
      const Byte* p = props + coder.PropsOffset + 1;
      dictionary = p[0] | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    } else if (coder.MethodID == 0x21 && coder.PropsSize == 1) {
      const unsigned prop = props[coder.PropsOffset];
      dictionary = prop >= 40 ? 0xFFFFFFFF : (uint64_t{2} | (prop & 1)) << (prop / 2 + 11);
    } else {
      continue;
    }
    bound += dictionary + (uint64_t{4} << 20) + (uint64_t{7} << 20);
  }
  return bound;
}

void CheckBlock(const uint8_t* data, size_t size, Parsing::SzArchive& archive,
                Parsing::SzArchive& reference, uint32_t block) {
  SzBlockDecoder decoder(archive, kCountingAllocator);
  uint64_t needed = 0;
  const SRes planned = decoder.MemoryNeeded(block, needed);

  Parsing::SzMemorySource source(data, size);
  RecordingSink sink;
  g_counted = Counted();
  const SRes result = decoder.Decode(block, source, sink);
  FUZZ_CHECK(g_counted.current == 0);
  if (planned != SZ_OK) {
    // Refused before reading anything, and for the same reason.
    FUZZ_CHECK(result == planned);
    FUZZ_CHECK(sink.calls == 0);
  } else {
    FUZZ_CHECK(g_counted.peak <= needed);
    FUZZ_CHECK(needed <= SizeIndependentBound(archive.Database(), block));
  }

  // Every item given whole matches its declared size and CRC.
  for (const RecordingSink::Item& item : sink.items) {
    if (!item.ended) continue;
    FUZZ_CHECK(item.bytes.size() == archive.ItemSize(item.item));
    uint32_t crc = 0;
    if (archive.ItemCrc(item.item, crc)) {
      FUZZ_CHECK(crc32_z(0, item.bytes.data(), item.bytes.size()) == crc);
    }
  }
  if (result == SZ_OK) {
    for (const RecordingSink::Item& item : sink.items) FUZZ_CHECK(item.ended);
  }

  const std::vector<Reference> whole = WholeBlockItems(reference, block);
  bool allDecoded = !whole.empty();
  bool outOfMemory = result == SZ_ERROR_MEM;
  for (const Reference& item : whole) {
    allDecoded = allDecoded && item.result == SZ_OK;
    outOfMemory = outOfMemory || item.result == SZ_ERROR_MEM;
  }
  if (!outOfMemory && !whole.empty()) {
    FUZZ_CHECK((result == SZ_OK) == allDecoded);
    if (result == SZ_OK) FUZZ_CHECK(sink.items.size() == whole.size());
    // An item given whole has exactly the whole-block decoder's bytes.
    for (size_t i = 0; i < sink.items.size() && i < whole.size(); ++i) {
      const RecordingSink::Item& item = sink.items[i];
      FUZZ_CHECK(item.item == whole[i].item);
      if (!item.ended || whole[i].result != SZ_OK) continue;
      FUZZ_CHECK(item.bytes == whole[i].bytes);
    }
  }

  // A sink that stops ends the decoding with its own result, at once.
  if (sink.calls > 0) {
    const size_t stopAt = 1 + crc32_z(0, data, size) % sink.calls;
    RecordingSink stopping(stopAt);
    Parsing::SzMemorySource again(data, size);
    FUZZ_CHECK(decoder.Decode(block, again, stopping) == kStopped);
    FUZZ_CHECK(stopping.calls == stopAt);
    FUZZ_CHECK(g_counted.current == 0);
  }
}

}  // namespace

TAVIK_FUZZ_TARGET(sz_stream) {
  const std::unique_ptr<uint8_t[]> copy = FuzzInput::ExactCopy(data, size);

  Parsing::SzMemoryInput input(copy.get(), size);
  Parsing::SzArchive archive(kCappedAllocator, kLookSize);
  if (archive.Open(input.Stream()) != SZ_OK) return 0;
  Parsing::SzMemoryInput referenceInput(copy.get(), size);
  Parsing::SzArchive reference(kCappedAllocator, kLookSize);
  if (reference.Open(referenceInput.Stream()) != SZ_OK) return 0;

  for (uint32_t block = 0; block < archive.BlockCount(); ++block) {
    CheckBlock(copy.get(), size, archive, reference, block);
  }
  return 0;
}
