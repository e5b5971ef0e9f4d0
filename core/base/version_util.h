// Product version strings: up to four dot-separated decimal parts (major,
// minor, build, revision), packed into two 32-bit words for comparison.
#pragma once

#include <cstdint>
#include <string>

namespace Utils {

// Whether the text, with A-Z lower-cased, contains "-beta".
bool IsBetaVersion(const std::wstring& version);

// Packs text into high = major << 16 | minor and low = build << 16 | revision.
// Parsing::ParseVersion on wide text: each part is read as leading decimal
// digits after blanks and a sign (anything else ends the number,
// no digits give 0) and cut to 16 bits; missing parts are 0, text after a
// fourth dot is ignored. Both words are set to 0 first; false only for null text.
bool ParseVersion(const wchar_t* text, uint32_t& high, uint32_t& low);

// Negative, zero or positive as a is older than, equal to or newer than b.
// Only the sign carries meaning.
int CompareVersion(const std::wstring& a, const std::wstring& b);

}  // namespace Utils
