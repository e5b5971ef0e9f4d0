// Items much larger than their block's 64 KiB dictionary or PPMd model,
// streamed through the block decoder, are byte for byte what 7zz extracts,
// while the decoder's memory stays near the dictionary's or model's size. The
// archives are the sz_stream fuzz target's seeds, made by 7zz with the
// extraction beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "parsing/sz/sz_archive.h"
#include "parsing/sz/sz_block_decoder.h"
#include "parsing/sz/sz_memory_input.h"

namespace {

// Each archive is decoded block by block with a counting allocator, and the collected items are
// then compared with the reference files. CountingAllocate and CountingRelease maintain g_current
// and g_peak; the test resets the peak before each block and holds it against the figure from
// MemoryNeeded. CollectingSink files bytes under the item's index, so one sink serves all blocks
// and the contents are compared once the last block is done.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Allocations counted, to compare the peak with what the decoder announced.
size_t g_current = 0;
size_t g_peak = 0;
// Release is given no size, so each allocation keeps its own in the bytes just before the address
// handed out. Using 16 bytes rather than sizeof(size_t) preserves malloc's 16-byte alignment on
// 64-bit builds. A request for 100 bytes takes 116 from malloc and counts as 100.
constexpr size_t kHeader = 16;
void* CountingAllocate(ISzAllocPtr, size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  g_current += size;
  if (g_current > g_peak) g_peak = g_current;
  return block + kHeader;
}
void CountingRelease(ISzAllocPtr, void* address) {
  if (address == nullptr) return;
  auto* block = static_cast<unsigned char*>(address) - kHeader;
  g_current -= *reinterpret_cast<size_t*>(block);
  std::free(block);
}
const ISzAlloc kCountingAllocator = {CountingAllocate, CountingRelease};

class CollectingSink final : public Parsing::SzItemSink {
 public:
  SRes BeginItem(uint32_t item) override {
    m_current = item;
    // This creates the entry even if no data follows, so an empty file is found with zero bytes
    // instead of counting as missing.
    items[item].clear();
    return SZ_OK;
  }
  SRes ItemData(const Byte* data, size_t size) override {
    items[m_current].insert(items[m_current].end(), data, data + size);
    return SZ_OK;
  }
  SRes EndItem(uint32_t item) override {
    ended.push_back(item);
    return SZ_OK;
  }
  std::map<uint32_t, std::vector<uint8_t>> items;
  std::vector<uint32_t> ended;

 private:
  uint32_t m_current = 0;
};

class StreamedBlock : public ::testing::TestWithParam<const char*> {};

TEST_P(StreamedBlock, ItemsEqualWhat7zzExtractsWithMemoryNearTheDictionary) {
  const std::filesystem::path seeds = std::filesystem::path(TAVIK_FUZZ_SEED_DIR);
  const std::vector<uint8_t> archiveBytes = ReadAll(seeds / "sz_stream" / GetParam());
  ASSERT_FALSE(archiveBytes.empty());
  Parsing::SzMemoryInput input(archiveBytes.data(), archiveBytes.size());
  Parsing::SzArchive archive;
  ASSERT_EQ(archive.Open(input.Stream()), SZ_OK);
  ASSERT_GE(archive.BlockCount(), 1u);

  Parsing::SzBlockDecoder decoder(archive, kCountingAllocator);
  CollectingSink sink;
  for (uint32_t block = 0; block < archive.BlockCount(); ++block) {
    uint64_t needed = 0;
    ASSERT_EQ(decoder.MemoryNeeded(block, needed), SZ_OK);
    g_peak = 0;
    Parsing::SzMemorySource source(archiveBytes.data(), archiveBytes.size());
    ASSERT_EQ(decoder.Decode(block, source, sink), SZ_OK);
    // Whatever was allocated for a block must be released by the time Decode returns; a leftover
    // would also be counted in the next block's peak.
    EXPECT_EQ(g_current, 0u);
    EXPECT_LE(g_peak, needed);
    // A megabyte block in well under a megabyte: dictionaries and buffers.
    EXPECT_GE(archive.BlockSize(block), 1000000u);
    // The limit is 655,360 bytes, below the 1,000,000 byte minimum just checked, so an announced
    // need that covered the whole output would fail here.
    EXPECT_LT(needed, uint64_t{640} << 10);
  }

  const std::filesystem::path extracted = seeds / "sz_stream.extracted" / GetParam();
  size_t files = 0;
  for (uint32_t item = 0; item < archive.ItemCount(); ++item) {
    if (archive.IsDirectory(item)) continue;
    ++files;
    const Parsing::Text name = archive.ItemPath(item);
    SCOPED_TRACE(std::filesystem::path(name).u8string());
    ASSERT_EQ(sink.items.count(item), 1u);
    EXPECT_TRUE(sink.items[item] == ReadAll(extracted / std::filesystem::path(name)));
  }
  // A file never ended, an item ended twice or a directory reported as an item would each throw
  // this total off.
  EXPECT_EQ(sink.ended.size(), files);
}

INSTANTIATE_TEST_SUITE_P(Chains, StreamedBlock,
                         ::testing::Values("wrap_lzma.7z", "wrap_lzma2.7z", "wrap_delta.7z",
                                           "wrap_bcj.7z", "wrap_bcj2.7z", "wrap_ppmd.7z"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           // Test names may not contain a dot, so "wrap_bcj2.7z" becomes
                           // "wrap_bcj2".
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
