// Extracting every entry of a ZIP archive into a directory, with progress and
// failures reported through a ProgressCallback.
#pragma once

#include <windows.h>

#include <string>

#include "base/progress_callback.h"

namespace Utils {

// Extracts the archive at zipPath (or the one that starts at file's current
// position) into destDir, creating it with its parents. After entry i of n it
// reports min(progressFrom + (int)(i * (progressTo - progressFrom) / n),
// progressTo - 1) and at the end (progressTo, ""). A failure is reported once as
// (-1, text) and ends the extraction; entries already written stay. An entry
// whose data fails its CRC-32 or size check is a failure, and so is an entry
// that cannot be written, empty or not, unless it is an empty one already in
// place (its folder exists, or its target is an empty file). Returns true when
// every entry was extracted. callback may be empty. *systemError (when given)
// receives the system error of the call that failed, read where it failed
// (the report and its log lines come after it), or 0 on success and when the
// failure has no system cause (damaged data, a refused name, an empty path).
bool UnzipFile(const std::wstring& zipPath, const std::wstring& destDir,
               const ProgressCallback& callback, int progressFrom, int progressTo,
               DWORD* systemError = nullptr);
// file is borrowed and stays open.
bool UnzipHandle(HANDLE file, const std::wstring& destDir, const ProgressCallback& callback,
                 int progressFrom, int progressTo, DWORD* systemError = nullptr);

}  // namespace Utils
