// An archive file read through the LZMA SDK's file functions, both as the
// seekable stream the archive database is read from and by position, as the
// streaming block decoder reads it.
#pragma once

#include <cstdint>

extern "C" {
#include <7zFile.h>
}

#include "parsing/sz/sz_block_decoder.h"

class SzFileInput final : public Parsing::SzByteSource {
 public:
  SzFileInput();
  ~SzFileInput() override;
  SzFileInput(const SzFileInput&) = delete;
  SzFileInput& operator=(const SzFileInput&) = delete;

  // Opens the file twice, once for each way of reading it; 0 or the
  // system's error number.
  WRes Open(const char* path);

  ISeekInStreamPtr Stream() const { return &m_stream.vt; }
  SRes ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) override;

 private:
  CFileInStream m_stream;
  CSzFile m_positioned;
  bool m_streamOpen = false;
  bool m_positionedOpen = false;
};
