// A 7z archive file opened with the LZMA SDK's decoder: the file stream on
// the Windows side, the parsing core's SzArchive for everything read from its
// bytes, and the decoder's memory from the process heap. Everything is
// released when the object is destroyed.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

extern "C" {
#include <7zFile.h>
}

#include "parsing/sz/sz_archive.h"

// The LZMA SDK's allocation hooks on the process heap, safe from any thread.
extern const ISzAlloc kSzHeapAllocator;

class C7zArchive {
 public:
  // Bytes the input stream reads ahead.
  static constexpr size_t kLookBufferSize = Parsing::SzArchive::kLookBufferSize;

  C7zArchive();
  ~C7zArchive();
  C7zArchive(const C7zArchive&) = delete;
  C7zArchive& operator=(const C7zArchive&) = delete;

  // Opens the archive file for reading; 0 or the system error code.
  WRes OpenFile(const std::wstring& path);

  // Sets up the decoder and reads the archive database: SZ_OK or the decoder's
  // result (SZ_ERROR_READ when the file could not be read, see ReadError).
  SRes OpenDatabase() { return m_archive.Open(&m_file.vt); }

  UInt32 ItemCount() const { return m_archive.ItemCount(); }
  bool IsDirectory(UInt32 item) const { return m_archive.IsDirectory(item); }
  // The stored path ('/'-separated). Throws std::bad_alloc when it cannot be held.
  std::wstring ItemPath(UInt32 item) const;
  bool Attributes(UInt32 item, DWORD& attributes) const;

  // The open archive file, for positioned reads beside the decoder's stream.
  HANDLE FileHandle() const { return m_file.file.handle; }

  // The archive as the parsing core read it.
  const Parsing::SzArchive& Parsed() const { return m_archive; }

  // The system error code of the last failed read of the archive file.
  WRes ReadError() const { return m_file.wres; }

 private:
  // Declared before the archive, which reads from it until destroyed.
  CFileInStream m_file;
  bool m_fileOpen = false;
  Parsing::SzArchive m_archive;
};
