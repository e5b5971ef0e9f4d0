/*
 * Finds where an executable's packed content ends when a certificate table follows it. The PE
 * headers lead to the table's file offset, and from there the search steps back over zero padding
 * to a trailer whose value points at a ZIP header. When a check fails, the answer is the full file
 * size, as for an unsigned file.
 */
#include "signed_tail.h"

#include <cstddef>
#include <cstring>

namespace InstallUtils {
namespace {

// The largest padding a signer puts before the certificate table.
constexpr DWORD kMaxPadding = 7;

// A short read counts as failure, so a structure that would run past the end of the file is not
// used half filled.
bool ReadAt(HANDLE file, DWORD offset, void* data, DWORD size) {
  LARGE_INTEGER to;
  to.QuadPart = offset;
  DWORD read = 0;
  return ::SetFilePointerEx(file, to, nullptr, FILE_BEGIN) &&
         ::ReadFile(file, data, size, &read, nullptr) && read == size;
}

DWORD Le32(const unsigned char* bytes) {
  return DWORD{bytes[0]} | (DWORD{bytes[1]} << 8) | (DWORD{bytes[2]} << 16) |
         (DWORD{bytes[3]} << 24);
}

// The certificate table's file offset when the PE header names one that ends
// the file; 0 otherwise.
DWORD CertificateTableStart(HANDLE file, DWORD fileSize) {
  IMAGE_DOS_HEADER dos = {};
  if (!ReadAt(file, 0, &dos, sizeof(dos)) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
      dos.e_lfanew <= 0 || static_cast<DWORD>(dos.e_lfanew) >= fileSize) {
    return 0;
  }
  // Signature, file header, then the optional header's magic.
  const DWORD headers = static_cast<DWORD>(dos.e_lfanew);
  DWORD signature = 0;
  WORD magic = 0;
  if (!ReadAt(file, headers, &signature, sizeof(signature)) || signature != IMAGE_NT_SIGNATURE ||
      !ReadAt(file, headers + 4 + sizeof(IMAGE_FILE_HEADER), &magic, sizeof(magic))) {
    return 0;
  }
  DWORD directoryOffset = 0;
  if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    directoryOffset = offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
  } else if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    directoryOffset = offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
  } else {
    return 0;
  }
  IMAGE_DATA_DIRECTORY security = {};
  const DWORD entry = headers + 4 + sizeof(IMAGE_FILE_HEADER) + directoryOffset +
                      IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof(IMAGE_DATA_DIRECTORY);
  // This directory's VirtualAddress is a file offset, unlike the others'. In a 1000-byte file a
  // table at 900 must have size 100.
  if (!ReadAt(file, entry, &security, sizeof(security)) || security.VirtualAddress == 0 ||
      security.Size == 0 || security.VirtualAddress > fileSize ||
      fileSize - security.VirtualAddress != security.Size) {
    return 0;
  }
  return security.VirtualAddress;
}

}  // namespace

DWORD PackedContentEnd(HANDLE file, DWORD fileSize) {
  const DWORD table = CertificateTableStart(file, fileSize);
  // At least 15 bytes must precede the table, so subtracting the 11-byte tail cannot wrap.
  if (table < 8 + kMaxPadding) return fileSize;
  unsigned char tail[4 + kMaxPadding] = {};
  if (!ReadAt(file, table - sizeof(tail), tail, sizeof(tail))) return fileSize;
  for (DWORD padding = 0; padding <= kMaxPadding; ++padding) {
    // Everything between the candidate end and the table is padding: zeros.
    if (padding > 0 && tail[sizeof(tail) - padding] != 0) break;
    const DWORD end = table - padding;
    // With padding 3 the trailer is tail[4] to tail[7]. A zero byte may be padding or the
    // trailer's own high byte, so the ZIP signature decides.
    const DWORD exeSize = Le32(tail + sizeof(tail) - padding - 4);
    unsigned char header[4] = {};
    if (exeSize + 4 < end && ReadAt(file, exeSize, header, sizeof(header)) &&
        std::memcmp(header, "PK\x03\x04", 4) == 0) {
      return end;
    }
  }
  return fileSize;
}

}  // namespace InstallUtils
