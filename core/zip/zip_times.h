// Entry times of a ZIP archive: the DOS date and time (local time) of the
// directory record, refined by the extended-timestamp extra field ("UT").
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct CZipEntryTimes {
  FILETIME m_access = {};
  FILETIME m_creation = {};
  FILETIME m_modification = {};
};

// All three times from a DOS date and time read as local time, in UTC. An
// invalid date gives zero times.
CZipEntryTimes ZipTimesFromDos(uint16_t dosDate, uint16_t dosTime);

// The FILETIME of a Unix time in seconds.
FILETIME FileTimeFromUnixTime(uint32_t seconds);

// Scans an extra field for the extended-timestamp block (tag 0x5455) and
// replaces the times it carries: its flag byte announces, in this order,
// modification (bit 0), access (bit 1) and creation (bit 2) as 32-bit Unix
// times. Only times that fit inside the block are taken.
void ApplyExtendedTimestamp(const unsigned char* extra, size_t size, CZipEntryTimes& times);
