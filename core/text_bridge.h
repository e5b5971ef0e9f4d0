// Between the programs' wide strings and the parsing core's UTF-16 text. On
// Windows both hold UTF-16 code units of the same size, so each conversion is
// a copy unit by unit.
#pragma once

#include <string>
#include <string_view>

#include "parsing/text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide strings hold UTF-16 code units");

namespace Utils {

inline std::wstring ToWide(Parsing::TextView text) { return std::wstring(text.begin(), text.end()); }
inline Parsing::Text ToText(std::wstring_view text) { return Parsing::Text(text.begin(), text.end()); }

}  // namespace Utils
