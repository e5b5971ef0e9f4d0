// The process-wide log: one UTF-8 file, one CR LF terminated line per call,
// flushed at once, written from any thread. Lines logged before the file is
// opened are dropped.
#pragma once

#include <windows.h>

#include <string>

// Formats take the wide printf conventions of Utils::FormatString.
void LogDebug(const wchar_t* format, ...);
void LogInfo(const wchar_t* format, ...);
void LogWarn(const wchar_t* format, ...);
void LogError(const wchar_t* format, ...);

namespace Log {

constexpr size_t kLineLimit = 2048;

// Creates the directory with its parents, opens "<directory>\<fileName>" for
// appending and writes the start line. Returns whether the file is open; a
// failure only leaves logging off.
bool Open(const std::wstring& directory, const std::wstring& fileName);

// Pieces of a line, exposed for tests.
std::wstring FormatTimestamp(const SYSTEMTIME& localTime);
std::wstring FormatThreadId(unsigned long threadId);
std::wstring FormatLine(const std::wstring& timestamp, const wchar_t* tag,
                        const std::wstring& threadId, const std::wstring& message);
// Replaces the user-name component after "\Users\" with '*'.
std::wstring MaskUserNames(const std::wstring& line);

}  // namespace Log
