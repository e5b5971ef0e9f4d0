/*
 * Builds an entry's times from its DOS stamp, then lets extended times replace them one by one;
 * those absent keep their earlier value.
 */
#include "zip/zip_file_times.h"

#include "base/time_util.h"

CZipEntryTimes ZipTimesFromDos(uint16_t dosDate, uint16_t dosTime) {
  CZipEntryTimes times;
  FILETIME local = {};
  FILETIME utc = {};
  // DOS stamps hold local time, hence the conversion to UTC; if either step fails, the default
  // times are returned.
  if (::DosDateTimeToFileTime(dosDate, dosTime, &local) && ::LocalFileTimeToFileTime(&local, &utc)) {
    times.m_access = times.m_creation = times.m_modification = utc;
  }
  return times;
}

void ApplyExtendedTimes(const Parsing::ZipExtendedTimes& extended, CZipEntryTimes& times) {
  if (extended.m_modification) {
    times.m_modification = Utils::FileTimeFromTicks(*extended.m_modification);
  }
  if (extended.m_access) times.m_access = Utils::FileTimeFromTicks(*extended.m_access);
  if (extended.m_creation) times.m_creation = Utils::FileTimeFromTicks(*extended.m_creation);
}
