// The running system's version, and whether it is Wine (the bitness is
// system_bitness.h).
#pragma once

#include <windows.h>

namespace Utils {

// The system's version verification with greater-or-equal conditions on major,
// minor and service-pack major: (6, 2, 0) means Windows 8 or later. Subject to
// the compatibility version the manifest declares.
bool IsOsVersionAtLeast(WORD major, WORD minor, WORD servicePackMajor);

// The kernel's own version numbers (RtlGetNtVersionNumbers, not shimmed), with
// the build-type flags cleared from the build number. ntdll is loaded once per
// process through the signature-checked loader; false when it was refused or
// the export is missing, and then for the rest of the process.
bool GetNtVersionNumbers(DWORD& major, DWORD& minor, DWORD& build);

// GetNtVersionNumbers succeeds with a major version above 5.
bool IsVistaOrLater();

// Whether the process runs under Wine (its ntdll exports "wine_get_version").
// Wine's own system libraries carry no signatures.
bool IsRunningUnderWine();

}  // namespace Utils
