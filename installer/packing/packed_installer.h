// The packed-installer layout: the installer executable (E bytes), then an
// appended archive (Z bytes), then E as a 4-byte little-endian trailer. These
// functions find and use the archive appended to an installer file.
#pragma once

#include <windows.h>

#include <string>

#include "base/progress_callback.h"

namespace InstallUtils {

// The functions below return 0 (E for SeekAppendedArchive) on success, or the
// result of a PackedFailure row of installer_exit_codes.h.

// Reads the trailer of an open packed installer and leaves the file position at
// the archive's first byte. Returns E, or a negative result after a (-1, text)
// report. A file of 4 GiB or more has no valid trailer, and an E of 2 GiB or
// more (which the int result cannot carry) gives kTrailerInvalid.
// callback may be empty.
int SeekAppendedArchive(HANDLE file, const ProgressCallback& callback);

// Copies the archive appended to the running installer (bytes E to E + Z) to
// destPath, replacing it, and reports (100, destPath). Returns 0 or a negative
// result; a failed copy removes the partial file.
int ReleaseZip(const std::wstring& destPath, const ProgressCallback& callback);

// Extracts the ZIP archive appended to the running installer into destDir
// (Utils::UnzipHandle). Returns 0 or a negative result.
int UnzipFiles(const std::wstring& destDir, const ProgressCallback& callback, int progressFrom,
               int progressTo);

// The same two on a packed installer at installerPath.
int ReleaseZipFrom(const std::wstring& installerPath, const std::wstring& destPath,
                   const ProgressCallback& callback);
int UnzipFilesFrom(const std::wstring& installerPath, const std::wstring& destDir,
                   const ProgressCallback& callback, int progressFrom, int progressTo);

}  // namespace InstallUtils
