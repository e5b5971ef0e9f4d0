#include "base/time_util.h"

#include <windows.h>

#include <ctime>

#include "base/format.h"

namespace Utils {

FILETIME FileTimeFromTicks(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

uint64_t GetCurrentTicks() {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  return (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

uint64_t GetCurrentTimeMs() {
  // FILETIME counts 100 ns steps since 1601-01-01.
  constexpr uint64_t kEpochDifferenceMs = 11644473600000ULL;
  return GetCurrentTicks() / 10000 - kEpochDifferenceMs;
}

std::wstring FormatTime(uint64_t ms, bool withTime, bool withMs) {
  const __time64_t seconds = static_cast<__time64_t>(ms / 1000);
  struct tm local = {};
  if (seconds < 0 || ::_localtime64_s(&local, &seconds) != 0) return std::wstring();
  std::wstring text = FormatString(L"%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                                   local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                   local.tm_sec, static_cast<int>(ms % 1000));
  if (!withTime) {
    text.resize(10);
  } else if (!withMs) {
    text.resize(19);
  }
  return text;
}

std::wstring GetCurrentTimeString(bool withTime, bool withMs) {
  return FormatTime(GetCurrentTimeMs(), withTime, withMs);
}

}  // namespace Utils
