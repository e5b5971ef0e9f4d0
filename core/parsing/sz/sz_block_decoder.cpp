#include "parsing/sz/sz_block_decoder.h"

#include <algorithm>

extern "C" {
#include <7zCrc.h>
}

#include "parsing/sz/sz_block_plan.h"
#include "parsing/sz/sz_block_stages.h"

namespace Parsing {
namespace {

// The block's items in archive order: those of the database's range for the
// block that the database places in it, each with its bytes' range inside
// the block.
class BlockItems {
 public:
  BlockItems(const CSzArEx& db, uint32_t block)
      : m_db(db),
        m_block(block),
        m_next(db.FolderToFile[block]),
        m_end(std::min(db.FolderToFile[size_t{block} + 1], db.NumFiles)),
        m_base(db.UnpackPositions[std::min(db.FolderToFile[block], db.NumFiles)]) {}

  // Moves to the next item of the block; false when there is none.
  bool Advance() {
    for (; m_next < m_end; ++m_next) {
      if (m_db.FileToFolder[m_next] != m_block) continue;
      m_item = m_next++;
      m_start = m_db.UnpackPositions[m_item] - m_base;
      m_stop = m_db.UnpackPositions[size_t{m_item} + 1] - m_base;
      return true;
    }
    return false;
  }
  uint32_t Item() const { return m_item; }
  uint64_t Start() const { return m_start; }
  uint64_t Stop() const { return m_stop; }

 private:
  const CSzArEx& m_db;
  const uint32_t m_block;
  uint32_t m_next;
  const uint32_t m_end;
  const uint64_t m_base;
  uint32_t m_item = 0;
  uint64_t m_start = 0;
  uint64_t m_stop = 0;
};

// Every item's bytes lie inside the block, as the SDK checks when it hands
// an item out.
SRes CheckItemRanges(const CSzArEx& db, uint32_t block, uint64_t blockSize) {
  BlockItems items(db, block);
  while (items.Advance()) {
    if (items.Stop() > blockSize) return SZ_ERROR_FAIL;
  }
  return SZ_OK;
}

SRes PlanBlock(const CSzArEx& db, uint32_t block, SzBlockPlan& plan) {
  const SRes result = PlanSzBlock(db, block, SzBlockDecoder::kChunkSize, plan);
  if (result != SZ_OK) return result;
  return CheckItemRanges(db, block, plan.unpackSize);
}

// The stages of one block's chain, owned together.
struct BlockChain {
  explicit BlockChain(const ISzAlloc& allocator)
      : coders{SzCoderStage(allocator), SzCoderStage(allocator), SzCoderStage(allocator)},
        rangeCoder(allocator),
        filter(allocator),
        bcj2(allocator) {}

  // The stage whose output is the block, or null on failure.
  SRes Open(const SzBlockPlan& plan, SzByteSource& source, SzStage*& top) {
    top = nullptr;
    for (unsigned i = 0; i < plan.coderCount; ++i) {
      const SRes result = coders[i].Open(plan.coders[i], source);
      if (result != SZ_OK) return result;
    }
    if (plan.bcj2) {
      SzCoderPlan stored;
      stored.packOffset = plan.rcOffset;
      stored.packSize = plan.rcSize;
      stored.unpackSize = plan.rcSize;
      stored.inputBytes = plan.rcInputBytes;
      SRes result = rangeCoder.Open(stored, source);
      if (result != SZ_OK) return result;
      SzStage* const inputs[BCJ2_NUM_STREAMS] = {&coders[0], &coders[1], &coders[2], &rangeCoder};
      result = bcj2.Open(plan, inputs);
      if (result != SZ_OK) return result;
      top = &bcj2;
      return SZ_OK;
    }
    if (plan.filter != SzFilter::kNone) {
      const SRes result = filter.Open(plan, coders[0]);
      if (result != SZ_OK) return result;
      top = &filter;
      return SZ_OK;
    }
    top = &coders[0];
    return SZ_OK;
  }

  SzCoderStage coders[3];
  SzCoderStage rangeCoder;
  SzFilterStage filter;
  SzBcj2Stage bcj2;
};

// Splits the block's bytes among its items and checks their CRCs.
class ItemSplitter {
 public:
  ItemSplitter(const CSzArEx& db, uint32_t block, SzItemSink& sink)
      : m_db(db), m_items(db, block), m_sink(sink) {
    m_hasItem = m_items.Advance();
  }

  // Gives the block's next bytes; with none, settles the items that end
  // where the bytes so far end (empty items at the end of the block).
  SRes Take(const Byte* data, size_t size) {
    for (;;) {
      while (m_hasItem && m_items.Stop() == m_position &&
             (m_begun || m_items.Start() == m_position)) {
        SRes result = Begin();
        if (result == SZ_OK) result = End();
        if (result != SZ_OK) return result;
      }
      if (size == 0) return SZ_OK;
      if (!m_hasItem || m_position < m_items.Start()) {
        // Bytes no item holds: before the next item, or after the last one.
        const size_t skipped = m_hasItem ? static_cast<size_t>(std::min<uint64_t>(
                                               size, m_items.Start() - m_position))
                                         : size;
        data += skipped;
        size -= skipped;
        m_position += skipped;
        continue;
      }
      SRes result = Begin();
      if (result != SZ_OK) return result;
      const size_t given =
          static_cast<size_t>(std::min<uint64_t>(size, m_items.Stop() - m_position));
      m_crc = CrcUpdate(m_crc, data, given);
      result = m_sink.ItemData(data, given);
      if (result != SZ_OK) return result;
      data += given;
      size -= given;
      m_position += given;
    }
  }

 private:
  SRes Begin() {
    if (m_begun) return SZ_OK;
    m_begun = true;
    m_crc = CRC_INIT_VAL;
    return m_sink.BeginItem(m_items.Item());
  }

  SRes End() {
    const uint32_t item = m_items.Item();
    if (SzBitWithVals_Check(&m_db.CRCs, item) && CRC_GET_DIGEST(m_crc) != m_db.CRCs.Vals[item]) {
      return SZ_ERROR_CRC;
    }
    const SRes result = m_sink.EndItem(item);
    m_begun = false;
    m_hasItem = m_items.Advance();
    return result;
  }

  const CSzArEx& m_db;
  BlockItems m_items;
  SzItemSink& m_sink;
  bool m_hasItem = false;
  bool m_begun = false;
  uint32_t m_crc = CRC_INIT_VAL;
  uint64_t m_position = 0;
};

}  // namespace

SzBlockDecoder::SzBlockDecoder(const SzArchive& archive, const ISzAlloc& allocator)
    : m_archive(archive), m_allocator(allocator) {}

SzBlockDecoder::~SzBlockDecoder() = default;

SRes SzBlockDecoder::MemoryNeeded(uint32_t block, uint64_t& bytes) const {
  bytes = 0;
  SzBlockPlan plan;
  const SRes result = PlanBlock(m_archive.Database(), block, plan);
  if (result == SZ_OK) bytes = plan.MemoryBytes();
  return result;
}

SRes SzBlockDecoder::Decode(uint32_t block, SzByteSource& source, SzItemSink& sink) {
  const CSzArEx& db = m_archive.Database();
  SzBlockPlan plan;
  SRes result = PlanBlock(db, block, plan);
  if (result != SZ_OK) return result;
  EnsureSzCrcTable();

  BlockChain chain(m_allocator);
  SzStage* top = nullptr;
  result = chain.Open(plan, source, top);
  if (result != SZ_OK) return result;

  ItemSplitter items(db, block, sink);
  uint32_t blockCrc = CRC_INIT_VAL;
  uint32_t declaredCrc = 0;
  const bool checkBlock = m_archive.BlockCrc(block, declaredCrc);
  uint64_t produced = 0;
  for (;;) {
    const Byte* data = nullptr;
    size_t size = 0;
    result = top->Next(kChunkSize, data, size);
    if (result != SZ_OK) return result;
    if (size == 0) break;
    produced += size;
    if (produced > plan.unpackSize) return SZ_ERROR_DATA;
    if (checkBlock) blockCrc = CrcUpdate(blockCrc, data, size);
    result = items.Take(data, size);
    if (result != SZ_OK) return result;
  }
  if (produced != plan.unpackSize) return SZ_ERROR_DATA;
  result = items.Take(nullptr, 0);
  if (result != SZ_OK) return result;
  if (checkBlock && CRC_GET_DIGEST(blockCrc) != declaredCrc) return SZ_ERROR_CRC;
  return SZ_OK;
}

}  // namespace Parsing
