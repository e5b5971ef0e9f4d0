// The bytes of an archive file by position, for the streaming block decoder:
// positioned reads on a handle that several sources may share, each source
// keeping the system error of its own last failed read.
#pragma once

#include <windows.h>

#include "parsing/sz/sz_block_decoder.h"

class SzFileSource : public Parsing::SzByteSource {
 public:
  // file must stay open while the source is used.
  explicit SzFileSource(HANDLE file) : m_file(file) {}

  SRes ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) override;

  // The system error code of the last failed read.
  DWORD Error() const { return m_error; }

 private:
  HANDLE m_file;
  DWORD m_error = 0;
};
