/*
 * Reads one archive through two independent handles, so the seeks of ReadAt never move the
 * position of the stream.
 */
#include "sz_file_input.h"

SzFileInput::SzFileInput() {
  File_Construct(&m_stream.file);
  FileInStream_CreateVTable(&m_stream);
  m_stream.wres = 0;
  File_Construct(&m_positioned);
}

SzFileInput::~SzFileInput() {
  if (m_streamOpen) File_Close(&m_stream.file);
  if (m_positionedOpen) File_Close(&m_positioned);
}

WRes SzFileInput::Open(const char* path) {
  WRes result = InFile_Open(&m_stream.file, path);
  m_streamOpen = result == 0;
  if (result != 0) return result;
  // If this second open fails, the first handle stays open until the destructor closes it.
  result = InFile_Open(&m_positioned, path);
  m_positionedOpen = result == 0;
  return result;
}

SRes SzFileInput::ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) {
  got = 0;
  Int64 position = static_cast<Int64>(offset);
  if (offset > static_cast<uint64_t>(INT64_MAX) ||
      File_Seek(&m_positioned, &position, SZ_SEEK_SET) != 0) {
    return SZ_ERROR_READ;
  }
  // Reads may come back short. Asking for 100 bytes with 60 left yields SZ_OK and got = 60, so
  // callers must check got.
  while (got < size) {
    size_t piece = size - got;
    if (File_Read(&m_positioned, data + got, &piece) != 0) return SZ_ERROR_READ;
    if (piece == 0) break;  // the end of the file
    got += piece;
  }
  return SZ_OK;
}
