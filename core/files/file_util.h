// Whole-file reads and writes of raw bytes through the C run-time streams.
#pragma once

#include <cstdio>
#include <string>

namespace Utils {

// Reads the whole file into out. Returns the byte count; 0 for an empty file
// and -1 when it cannot be opened (out untouched in both cases); -2 when the
// read fails (out unspecified).
int ReadFileToString(const std::wstring& path, std::string& out);

// Creates or truncates the file and writes data. Returns the byte count; 0
// for empty data (the file is left empty); -1 when it cannot be opened; -2
// when the write fails. *systemError (when given) is the system error read
// right after the open or write that failed, 0 otherwise.
int WriteStringToFile(const std::wstring& path, const std::string& data,
                      unsigned long* systemError = nullptr);

// Size of an open stream found by seeking to its end; the position is
// restored. -1 when the size cannot be found.
long GetStreamSize(FILE* stream);

// Whether the file starts with the 7z signature 37 7A BC AF 27 1C; false when
// it cannot be opened or is shorter.
bool Is7zFile(const std::wstring& path);

}  // namespace Utils
