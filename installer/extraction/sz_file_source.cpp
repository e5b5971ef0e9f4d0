#include "extraction/sz_file_source.h"

#include <algorithm>

SRes SzFileSource::ReadAt(uint64_t offset, Byte* data, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    // The offset in the OVERLAPPED structure makes the read positioned, so
    // readers sharing the handle never move each other's place.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD piece = static_cast<DWORD>((std::min)(size - got, size_t{1} << 30));
    DWORD read = 0;
    if (!::ReadFile(m_file, data + got, piece, &read, &at)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) return SZ_OK;
      m_error = error;
      return SZ_ERROR_READ;
    }
    if (read == 0) return SZ_OK;
    got += read;
    offset += read;
  }
  return SZ_OK;
}
