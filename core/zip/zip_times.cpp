/*
 * Converts ZIP entry times to FILETIMEs: the DOS time fills all three, then the extended ones
 * replace those present.
 */
#include "zip/zip_times.h"

namespace {

// Splits the 64-bit count: 0x100000005 gives high 1, low 5.
FILETIME FileTimeFromTicks(uint64_t ticks) {
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return time;
}

}  // namespace

CZipEntryTimes ZipTimesFromDos(uint16_t dosDate, uint16_t dosTime) {
  CZipEntryTimes times;
  FILETIME local = {};
  FILETIME utc = {};
  // Both conversions must succeed; otherwise the times stay zero.
  if (::DosDateTimeToFileTime(dosDate, dosTime, &local) && ::LocalFileTimeToFileTime(&local, &utc)) {
    times.m_access = times.m_creation = times.m_modification = utc;
  }
  return times;
}

void ApplyExtendedTimes(const Parsing::ZipExtendedTimes& extended, CZipEntryTimes& times) {
  if (extended.m_modification) times.m_modification = FileTimeFromTicks(*extended.m_modification);
  if (extended.m_access) times.m_access = FileTimeFromTicks(*extended.m_access);
  if (extended.m_creation) times.m_creation = FileTimeFromTicks(*extended.m_creation);
}
