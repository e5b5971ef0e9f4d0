/*
 * Asks Windows for the space available to the caller; the output is written only on success.
 */
#include "files/disk_space.h"

#include <windows.h>

namespace Utils {

bool GetDiskFreeBytes(const std::wstring& directory, uint64_t& freeBytes) {
  ULARGE_INTEGER available = {};
  if (!::GetDiskFreeSpaceExW(directory.c_str(), &available, nullptr, nullptr)) return false;
  freeBytes = available.QuadPart;
  return true;
}

bool GetDiskFreeMB(const std::wstring& directory, double& freeMb) {
  uint64_t bytes = 0;
  if (!GetDiskFreeBytes(directory, bytes)) return false;
  // The shift drops any partial KiB: 1572864 bytes give 1536, then 1.5.
  freeMb = static_cast<double>(bytes >> 10) / 1024.0;
  return true;
}

}  // namespace Utils
