// Entry times of a ZIP archive as FILETIMEs: the DOS date and time (local
// time) of the directory record, refined by the extended-timestamp extra
// field ("UT") that the parsing core reads.
#pragma once

#include <windows.h>

#include <cstdint>

#include "parsing/zip/zip_times.h"

struct CZipEntryTimes {
  FILETIME m_access = {};
  FILETIME m_creation = {};
  FILETIME m_modification = {};
};

// All three times from a DOS date and time read as local time, in UTC. An
// invalid date gives zero times.
CZipEntryTimes ZipTimesFromDos(uint16_t dosDate, uint16_t dosTime);

// Replaces the times that the extended timestamp carries.
void ApplyExtendedTimes(const Parsing::ZipExtendedTimes& extended, CZipEntryTimes& times);
