// A 7z archive opened with the LZMA SDK's decoder: the archive file behind a
// buffered look-to-read stream, the archive database, and a cache that holds
// the one decoded solid block the last item came from. Everything is released
// when the object is destroyed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

extern "C" {
#include <7z.h>
#include <7zFile.h>
}

class C7zArchive {
 public:
  // Bytes the input stream reads ahead.
  static constexpr size_t kLookBufferSize = 262144;

  C7zArchive();
  ~C7zArchive();
  C7zArchive(const C7zArchive&) = delete;
  C7zArchive& operator=(const C7zArchive&) = delete;

  // Opens the archive file for reading; 0 or the system error code.
  WRes OpenFile(const std::wstring& path);

  // Sets up the decoder and reads the archive database: SZ_OK or the decoder's
  // result (SZ_ERROR_READ when the file could not be read, see ReadError).
  SRes OpenDatabase();

  UInt32 ItemCount() const { return m_db.NumFiles; }
  bool IsDirectory(UInt32 item) const { return SzArEx_IsDir(&m_db, item); }
  // The stored path ('/'-separated). Throws std::bad_alloc when it cannot be held.
  std::wstring ItemPath(UInt32 item) const;
  bool ModificationTime(UInt32 item, FILETIME& time) const;
  bool CreationTime(UInt32 item, FILETIME& time) const;
  bool Attributes(UInt32 item, DWORD& attributes) const;

  // Decodes a file item. On SZ_OK, data and size give its bytes inside the
  // block cache (valid until the next call). An item without data (an empty
  // file) leaves the cache as it is.
  SRes Decode(UInt32 item, const Byte*& data, size_t& size);

  // The system error code of the last failed read of the archive file.
  WRes ReadError() const { return m_file.wres; }

 private:
  CFileInStream m_file;
  CLookToRead2 m_look;
  CSzArEx m_db;
  bool m_fileOpen = false;
  UInt32 m_blockIndex = 0xFFFFFFFF;
  Byte* m_block = nullptr;
  size_t m_blockSize = 0;
};
