#include "base/format.h"

#include <stdio.h>
#include <wchar.h>

#include <vector>

namespace Utils {

std::wstring FormatStringV(size_t limit, const wchar_t* format, va_list args) {
  if (format == nullptr) return std::wstring();
  // A zeroed buffer one longer than the limit: when the output overflows, the
  // run-time fills the limit without a terminator and the extra null ends it.
  std::vector<wchar_t> buffer(limit + 1, L'\0');
  _vsnwprintf(buffer.data(), limit, format, args);
  return std::wstring(buffer.data());
}

std::wstring FormatString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring result = FormatStringV(kFormatLimit, format, args);
  va_end(args);
  return result;
}

std::wstring FormatLongString(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring result = FormatStringV(kLongFormatLimit, format, args);
  va_end(args);
  return result;
}

}  // namespace Utils
