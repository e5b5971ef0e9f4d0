// Extraction of 7z archives (the payload) with the LZMA SDK's streaming
// decoders: solid blocks decode at once on the processors, straight into the
// files of their items, while writer threads write them.
#pragma once

#include <string>

#include "base/progress_callback.h"

// Receives Extract7z's reports: progress (0..100, or -1 with a failure text),
// a UTF-8 text, and the caller's context.
using Extract7zReport = void (*)(int progress, const char* text, void* context);

// Extracts archivePath into destDir. Requires 0 <= progressFrom < progressTo
// <= 100 and a destination of 1 to 999 characters (otherwise reports
// (-1, text) and returns 1). Reports (progressFrom, "extract start"), then
// each item once, when its file is complete and checked, with its output path
// and min(progressFrom + (progressTo - progressFrom) * k / n, progressTo - 1)
// for the k-th item reported of n (items of different blocks complete in any
// order; those of one block in archive order), then (progressTo,
// "Everything is Ok"). Reports come on the calling thread. Item paths are
// made safe as ZIP entry names are, so nothing is written outside destDir; an
// item whose path then still holds a device name (CON, NUL, COM1, ...) or a
// ':' ends the extraction before anything is written, with a report naming it
// and result 11, as does an output that is not a file on disk.
// Returns 0 on success, the system error code when the archive cannot be
// opened, or the decoder's result (2 memory, 3 CRC error, 4 unsupported, 8
// read error, 11 an output file failed, ...) after a (-1, text) report. Files
// completed before a failure stay; a file part-written, or written but not
// yet checked, is deleted. report may be null.
int Extract7z(const std::wstring& archivePath, const std::wstring& destDir, Extract7zReport report,
              int progressFrom, int progressTo, void* context);
// The same; *systemError receives the system error of the call that failed
// (opening or reading the archive, creating, writing or closing an output
// file, on whichever thread made it), 0 on success or when the failure has no
// system cause (damaged data, memory).
int Extract7z(const std::wstring& archivePath, const std::wstring& destDir, Extract7zReport report,
              int progressFrom, int progressTo, void* context, unsigned long* systemError);

namespace InstallUtils {

// Extract7z with its texts converted to wide and passed to callback (which may
// be empty). True when Extract7z returned 0; systemError (when given) as
// Extract7z gives it.
bool Un7zFile(const std::wstring& archivePath, const std::wstring& destDir,
              const ProgressCallback& callback, int progressFrom, int progressTo,
              unsigned long* systemError = nullptr);

}  // namespace InstallUtils
