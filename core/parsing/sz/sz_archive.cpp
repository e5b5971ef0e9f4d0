#include "parsing/sz/sz_archive.h"

#include <cstdlib>
#include <vector>

extern "C" {
#include <7zCrc.h>
}

namespace Parsing {
namespace {

void* MallocAllocate(ISzAllocPtr, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void MallocRelease(ISzAllocPtr, void* address) { std::free(address); }

bool TimeValue(const CSzBitUi64s& times, uint32_t item, uint64_t& time) {
  if (!SzBitWithVals_Check(&times, item)) return false;
  time = (uint64_t{times.Vals[item].High} << 32) | times.Vals[item].Low;
  return true;
}

}  // namespace

// A function-local static makes filling the table once safe from any thread.
void EnsureSzCrcTable() {
  static const bool ready = (CrcGenerateTable(), true);
  (void)ready;
}

const ISzAlloc kSzMallocAllocator = {MallocAllocate, MallocRelease};

SzArchive::SzArchive(const ISzAlloc& allocator, size_t lookSize)
    : m_allocator(allocator), m_lookSize(lookSize == 0 ? 1 : lookSize) {
  LookToRead2_CreateVTable(&m_look, False);
  m_look.buf = nullptr;
  m_look.bufSize = 0;
  m_look.realStream = nullptr;
  SzArEx_Init(&m_db);
}

SzArchive::~SzArchive() {
  DropBlock();
  SzArEx_Free(&m_db, &m_allocator);  // safe on an empty or partly read database
  ISzAlloc_Free(&m_allocator, m_look.buf);
}

SRes SzArchive::Open(ISeekInStreamPtr input) {
  m_look.buf = static_cast<Byte*>(ISzAlloc_Alloc(&m_allocator, m_lookSize));
  if (m_look.buf == nullptr) return SZ_ERROR_MEM;
  m_look.bufSize = m_lookSize;
  m_look.realStream = input;
  LookToRead2_INIT(&m_look);
  EnsureSzCrcTable();
  return SzArEx_Open(&m_db, &m_look.vt, &m_allocator, &m_allocator);
}

Text SzArchive::ItemPath(uint32_t item) const {
  const size_t length = SzArEx_GetFileNameUtf16(&m_db, item, nullptr);
  std::vector<UInt16> name(length + 1, 0);
  SzArEx_GetFileNameUtf16(&m_db, item, name.data());
  Text path;
  for (size_t i = 0; i < name.size() && name[i] != 0; ++i) path.push_back(name[i]);
  return path;
}

bool SzArchive::ModificationTime(uint32_t item, uint64_t& time) const {
  return TimeValue(m_db.MTime, item, time);
}

bool SzArchive::CreationTime(uint32_t item, uint64_t& time) const {
  return TimeValue(m_db.CTime, item, time);
}

bool SzArchive::Attributes(uint32_t item, uint32_t& attributes) const {
  if (!SzBitWithVals_Check(&m_db.Attribs, item)) return false;
  attributes = m_db.Attribs.Vals[item];
  return true;
}

bool SzArchive::ItemCrc(uint32_t item, uint32_t& crc) const {
  if (!SzBitWithVals_Check(&m_db.CRCs, item)) return false;
  crc = m_db.CRCs.Vals[item];
  return true;
}

bool SzArchive::BlockCrc(uint32_t block, uint32_t& crc) const {
  if (!SzBitWithVals_Check(&m_db.db.FolderCRCs, block)) return false;
  crc = m_db.db.FolderCRCs.Vals[block];
  return true;
}

SRes SzArchive::Decode(uint32_t item, const Byte*& data, size_t& size) {
  data = nullptr;
  size = 0;
  // The SDK drops its block cache for an item without data; the next item of
  // the same block would decode the whole block again.
  if (ItemBlock(item) == kNoBlock) return SZ_OK;
  size_t offset = 0;
  const SRes result = SzArEx_Extract(&m_db, &m_look.vt, item, &m_blockIndex, &m_block,
                                     &m_blockSize, &offset, &size, &m_allocator, &m_allocator);
  if (result != SZ_OK) {
    // The SDK keeps a block whose decoding failed as its cache: another item
    // of that block would then be served from bytes that never passed a check.
    DropBlock();
    size = 0;
    return result;
  }
  if (m_block != nullptr) data = m_block + offset;
  return SZ_OK;
}

void SzArchive::DropBlock() {
  ISzAlloc_Free(&m_allocator, m_block);
  m_block = nullptr;
  m_blockSize = 0;
  m_blockIndex = kNoBlock;
}

}  // namespace Parsing
