// Free space on the volume of a directory.
#pragma once

#include <cstdint>
#include <string>

namespace Utils {

// Free bytes available to the calling user (quota-aware) on the volume that
// holds directory; false when the directory cannot be queried (for example
// when it does not exist).
bool GetDiskFreeBytes(const std::wstring& directory, uint64_t& freeBytes);

// The same figure in megabytes: (bytes >> 10) / 1024.0.
bool GetDiskFreeMB(const std::wstring& directory, double& freeMb);

}  // namespace Utils
