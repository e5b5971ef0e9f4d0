// The room an install needs on the volume of its install root, known before
// anything is changed: the payload's unpacked size read from its archive, the
// uninstaller, the launcher and the icon, and the released archives when the
// temporary folder lies on the same volume. An update extracts beside the
// installed version and deletes that only after the swap, so the installed
// version's size is never counted as free.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace InstallUtils {

// The unpacked size of the 7z archive in the installer's payload resource:
// the sum of its items' declared sizes. Empty when the resource is missing or
// is not a 7z archive that can be read.
std::optional<uint64_t> PayloadUnpackedBytes();

// Bytes the install needs on the volume of root; extractsPayload is false
// when an already extracted version directory is reused. Empty when the
// payload's size cannot be read.
std::optional<uint64_t> RequiredInstallBytes(const std::wstring& root, const std::wstring& temp,
                                             bool extractsPayload);

// Free bytes for the calling user on the volume of folder, or of its nearest
// existing parent when it does not exist yet. Empty when none can be queried.
std::optional<uint64_t> FreeBytesFor(const std::wstring& folder);

}  // namespace InstallUtils
