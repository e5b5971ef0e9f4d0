/*
 * Wraps the open file in a reader for the parsing core; a failed seek, a failed read or a short
 * read makes the reader return false.
 */
#include "packing/signed_tail.h"

#include "parsing/packed_trailer.h"

namespace InstallUtils {

DWORD PackedContentEnd(HANDLE file, DWORD fileSize) {
  const Parsing::PackedFileReader readAt = [file](uint32_t offset, uint8_t* data, size_t size) {
    LARGE_INTEGER to;
    to.QuadPart = offset;
    DWORD read = 0;
    return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) &&
           ::ReadFile(file, data, static_cast<DWORD>(size), &read, nullptr) && read == size;
  };
  return Parsing::PackedContentEnd(readAt, fileSize);
}

}  // namespace InstallUtils
