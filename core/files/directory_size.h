// The size of what a directory holds, as the list of installed programs shows
// it for a product.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Utils {

// The sum of the sizes of every file below directory, in bytes. A link below
// it (a junction or symbolic link) is counted as nothing and not followed:
// what it points at is not the directory's. None when directory or a folder
// below it cannot be listed.
std::optional<uint64_t> DirectorySizeBytes(const std::wstring& directory);

// Whether any file lies below directory (links not followed).
bool ContainsFile(const std::wstring& directory);

// Bytes as whole KiB, rounded up, capped at the largest 32-bit value (the
// registry's size field).
uint32_t SizeInKiB(uint64_t bytes);

}  // namespace Utils
