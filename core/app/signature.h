// Authenticode checks of files on disk. Both run the system's trust
// verification without any user interface, without revocation checks and with
// URL retrieval limited to the cache; a structured exception inside the
// verification counts as failure.
#pragma once

#include <string>

namespace Utils {

// The file's own embedded signature verifies (generic Authenticode policy).
// False for an empty path.
bool VerifyEmbeddedSignature(const std::wstring& path);

// The file's hash is listed in a system security catalog whose signature
// verifies (driver-verification policy). At most five catalogs that list the
// hash are tried. False for an empty path or a file that cannot be opened.
bool VerifyCatalogSignature(const std::wstring& path);

}  // namespace Utils
