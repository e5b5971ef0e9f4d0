#include "version_util.h"

#include <cwchar>

#include "string_util.h"

namespace Utils {
namespace {

// The leading decimal digits of [begin, end) as the run-time's wide-string
// conversion reads them, cut to the low 16 bits.
uint32_t ParsePart(const wchar_t* begin, const wchar_t* end) {
  const std::wstring part(begin, end);
  const long long value = std::wcstoll(part.c_str(), nullptr, 10);
  return static_cast<uint32_t>(value) & 0xFFFFu;
}

}  // namespace

bool IsBetaVersion(const std::wstring& version) {
  return ToLower(version).find(L"-beta") != std::wstring::npos;
}

bool ParseVersion(const wchar_t* text, uint32_t& high, uint32_t& low) {
  high = 0;
  low = 0;
  if (text == nullptr) return false;
  uint32_t parts[4] = {};
  const wchar_t* cursor = text;
  for (int i = 0; i < 4 && cursor != nullptr; ++i) {
    const wchar_t* dot = i < 3 ? std::wcschr(cursor, L'.') : nullptr;
    const wchar_t* end = dot ? dot : cursor + std::wcslen(cursor);
    parts[i] = ParsePart(cursor, end);
    cursor = dot ? dot + 1 : nullptr;
  }
  high = (parts[0] << 16) | parts[1];
  low = (parts[2] << 16) | parts[3];
  return true;
}

int CompareVersion(const std::wstring& a, const std::wstring& b) {
  uint32_t highA = 0, lowA = 0, highB = 0, lowB = 0;
  ParseVersion(a.c_str(), highA, lowA);
  ParseVersion(b.c_str(), highB, lowB);
  // The packed words are compared as unsigned numbers, high word first. A plain
  // signed difference would flip its sign once a major or build number reaches
  // 32768, so only the order is returned.
  if (highA != highB) return highA > highB ? 1 : -1;
  if (lowA != lowB) return lowA > lowB ? 1 : -1;
  return 0;
}

}  // namespace Utils
