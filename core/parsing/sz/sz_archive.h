// A 7z archive read with the LZMA SDK's decoder from any seekable input: the
// input behind a buffered look-to-read stream, the archive database, and a
// cache holding the one decoded solid block the last item came from. All the
// decoder's memory comes from the allocation hooks given at construction and
// is released when the object is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7z.h>
}

#include "parsing/text.h"

namespace Parsing {

// Allocation hooks on malloc and free.
extern const ISzAlloc kSzMallocAllocator;

// Fills the SDK's CRC table, once per process, before anything computes a
// CRC with it. Safe from any thread.
void EnsureSzCrcTable();

class SzArchive {
 public:
  // Bytes the input stream reads ahead.
  static constexpr size_t kLookBufferSize = 262144;

  // allocator must outlive the object; lookSize bytes (at least 1) are read
  // ahead from the input.
  explicit SzArchive(const ISzAlloc& allocator = kSzMallocAllocator,
                     size_t lookSize = kLookBufferSize);
  ~SzArchive();
  SzArchive(const SzArchive&) = delete;
  SzArchive& operator=(const SzArchive&) = delete;

  // Reads the archive database from input, which must outlive the object:
  // SZ_OK or the decoder's result (SZ_ERROR_READ when input failed a read).
  // Called once.
  SRes Open(ISeekInStreamPtr input);

  // Items are numbered 0 to ItemCount() - 1; every query below takes such a
  // number and only makes sense after a successful Open.
  uint32_t ItemCount() const { return m_db.NumFiles; }
  bool IsDirectory(uint32_t item) const { return SzArEx_IsDir(&m_db, item); }
  // The stored path ('/'-separated), up to its first null. Throws
  // std::bad_alloc when it cannot be held.
  Text ItemPath(uint32_t item) const;
  // Times in 100-nanosecond units since 1601-01-01 (a FILETIME's value).
  bool ModificationTime(uint32_t item, uint64_t& time) const;
  bool CreationTime(uint32_t item, uint64_t& time) const;
  bool Attributes(uint32_t item, uint32_t& attributes) const;
  // The size the database declares for the item's data.
  uint64_t ItemSize(uint32_t item) const { return SzArEx_GetFileSize(&m_db, item); }
  // The CRC-32 the database declares for the item's data, if any.
  bool ItemCrc(uint32_t item, uint32_t& crc) const;
  // The solid block holding the item's data, kNoBlock for an item without data.
  static constexpr uint32_t kNoBlock = 0xFFFFFFFF;
  uint32_t ItemBlock(uint32_t item) const { return m_db.FileToFolder[item]; }

  // Solid blocks are numbered 0 to BlockCount() - 1.
  uint32_t BlockCount() const { return m_db.db.NumFolders; }
  // The size the database declares for the block's unpacked data.
  uint64_t BlockSize(uint32_t block) const { return SzAr_GetFolderUnpackSize(&m_db.db, block); }
  // The CRC-32 the database declares for the whole block, if any.
  bool BlockCrc(uint32_t block, uint32_t& crc) const;
  // The database as the SDK read it, for decoders working beside this object.
  const CSzArEx& Database() const { return m_db; }

  // Decodes a file item through the SDK's whole-block decoder. Extraction
  // streams blocks with SzBlockDecoder instead; this path stays as the
  // reference the fuzz targets hold the streaming one to. On SZ_OK, data and size give its bytes inside the
  // block cache (valid until the next call), size is the declared size and
  // the data matched every CRC the archive declares for it. An item without
  // data (an empty file) leaves the cache as it is. Any failure empties the
  // cache, so a block that failed to decode never serves a later item.
  SRes Decode(uint32_t item, const Byte*& data, size_t& size);

 private:
  void DropBlock();

  const ISzAlloc& m_allocator;
  const size_t m_lookSize;
  CLookToRead2 m_look;
  CSzArEx m_db;
  uint32_t m_blockIndex = kNoBlock;
  Byte* m_block = nullptr;
  size_t m_blockSize = 0;
};

}  // namespace Parsing
