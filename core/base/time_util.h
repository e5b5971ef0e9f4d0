// Time stamps: milliseconds since 1970 and their local-time text.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Utils {

// Milliseconds since 1970-01-01 00:00 UTC.
uint64_t GetCurrentTimeMs();

// Local time of ms as "YYYY-MM-DD hh:mm:ss.mmm"; without withTime only the
// date (10 characters), with withTime but without withMs the first 19
// characters. Empty when the time cannot be represented.
std::wstring FormatTime(uint64_t ms, bool withTime, bool withMs);

// A FILETIME holding ticks (100-nanosecond units since 1601-01-01).
FILETIME FileTimeFromTicks(uint64_t ticks);

// The current UTC time in ticks.
uint64_t GetCurrentTicks();

// FormatTime of GetCurrentTimeMs.
std::wstring GetCurrentTimeString(bool withTime, bool withMs);

}  // namespace Utils
