/*
 * Walks directory trees recursively to add up file sizes or to find a first file. The two walks
 * treat failure differently: DirectorySizeBytes gives up on the whole sum, while ContainsFile
 * takes a folder it cannot list as holding no file.
 */
#include "files/directory_size.h"

#include <windows.h>

#include "base/path_util.h"
#include "base/unique_resource.h"

namespace Utils {

std::optional<uint64_t> DirectorySizeBytes(const std::wstring& directory) {
  if (directory.empty()) return std::nullopt;
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (!find) return std::nullopt;
  uint64_t total = 0;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const std::optional<uint64_t> below = DirectorySizeBytes(PathJoin(directory, name));
      if (!below) return std::nullopt;
      total += *below;
    } else {
      // Widened before the shift, since a 32-bit value cannot be shifted by 32. High 1 and low 5
      // give 4294967301.
      total += (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    }
  } while (::FindNextFileW(find.get(), &entry));
  // Tells the normal end of the listing from an error that would leave the sum too small.
  if (::GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
  return total;
}

bool ContainsFile(const std::wstring& directory) {
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (!find) return false;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L".." || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      continue;
    }
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    if (ContainsFile(PathJoin(directory, name))) return true;
  } while (::FindNextFileW(find.get(), &entry));
  return false;
}

uint32_t SizeInKiB(uint64_t bytes) {
  // 1025 bytes give 2 and 1024 give 1. Adding 1023 before dividing could overflow near the 64-bit
  // limit.
  const uint64_t kib = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
  return kib > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kib);
}

}  // namespace Utils
