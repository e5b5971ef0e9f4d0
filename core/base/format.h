// Bounded printf-style formatting of wide text. Formats use the Windows
// run-time's wide conventions: %s takes a wide string, %hs a narrow one, %d an
// int, %lld/%llu 64-bit integers. Output beyond the limit is cut.
#pragma once

#include <cstdarg>
#include <string>

namespace Utils {

constexpr size_t kFormatLimit = 2048;
constexpr size_t kLongFormatLimit = 10240;

// At most 2,048 characters; longer output is cut.
std::wstring FormatString(const wchar_t* format, ...);
// At most 10,240 characters; used for command lines.
std::wstring FormatLongString(const wchar_t* format, ...);
// The same into a caller-chosen limit.
std::wstring FormatStringV(size_t limit, const wchar_t* format, va_list args);

}  // namespace Utils
