#include "zip/zip_times.h"

#include "zip/zip_records.h"

CZipEntryTimes ZipTimesFromDos(uint16_t dosDate, uint16_t dosTime) {
  CZipEntryTimes times;
  FILETIME local = {};
  FILETIME utc = {};
  if (::DosDateTimeToFileTime(dosDate, dosTime, &local) && ::LocalFileTimeToFileTime(&local, &utc)) {
    times.m_access = times.m_creation = times.m_modification = utc;
  }
  return times;
}

FILETIME FileTimeFromUnixTime(uint32_t seconds) {
  const uint64_t value = uint64_t{seconds} * 10000000ULL + 116444736000000000ULL;
  FILETIME time;
  time.dwLowDateTime = static_cast<DWORD>(value);
  time.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return time;
}

void ApplyExtendedTimestamp(const unsigned char* extra, size_t size, CZipEntryTimes& times) {
  constexpr uint16_t kExtendedTimestampTag = 0x5455;
  size_t offset = 0;
  while (offset + 4 <= size) {
    const uint16_t tag = ReadLe16(extra + offset);
    const size_t blockSize = ReadLe16(extra + offset + 2);
    const unsigned char* block = extra + offset + 4;
    if (blockSize > size - offset - 4) return;
    if (tag == kExtendedTimestampTag && blockSize >= 1) {
      const unsigned flags = block[0];
      size_t position = 1;
      FILETIME* targets[] = {&times.m_modification, &times.m_access, &times.m_creation};
      for (unsigned bit = 0; bit < 3; ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        if (position + 4 > blockSize) return;
        *targets[bit] = FileTimeFromUnixTime(ReadLe32(block + position));
        position += 4;
      }
      return;
    }
    offset += 4 + blockSize;
  }
}
