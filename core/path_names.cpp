#include "path_names.h"

#include <cwctype>

namespace Utils {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDeviceDigit(wchar_t c) {
  // Windows also treats the superscript digits 1, 2 and 3 as port numbers.
  return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
}

bool EqualsIgnoringCase(const std::wstring& text, size_t from, const wchar_t* word) {
  for (size_t i = 0; word[i] != L'\0'; ++i) {
    if (from + i >= text.size() || std::towupper(text[from + i]) != word[i]) return false;
  }
  return true;
}

// Calls visit(begin, end) for each component between separators; stops early
// when visit answers true and then answers true itself.
template <typename Visit>
bool AnyComponent(const std::wstring& path, Visit visit) {
  size_t begin = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    if (visit(path.substr(begin, i - begin))) return true;
    begin = i + 1;
  }
  return false;
}

// "..", "..." or ". .": Windows trims trailing dots and spaces, so such a
// component can step out of its folder or name the folder itself.
bool IsDotsAndSpaces(const std::wstring& part) {
  return !part.empty() && part.find_first_not_of(L". ") == std::wstring::npos;
}

}  // namespace

bool IsReservedDeviceName(const std::wstring& component) {
  // Windows looks only at the part before the first dot, without trailing spaces.
  std::wstring base = component.substr(0, component.find(L'.'));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  if (base.size() == 3) {
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"}) {
      if (EqualsIgnoringCase(base, 0, device)) return true;
    }
    return false;
  }
  if (base.size() == 4 && IsDeviceDigit(base[3])) {
    return EqualsIgnoringCase(base, 0, L"COM") || EqualsIgnoringCase(base, 0, L"LPT");
  }
  return false;
}

bool IsSinglePathComponent(const std::wstring& name) {
  if (name.empty() || IsDotsAndSpaces(name)) return false;
  if (name.find_first_of(L"\\/:") != std::wstring::npos) return false;
  return !IsReservedDeviceName(name);
}

bool HasDeviceOrStreamName(const std::wstring& path) {
  if (path.find(L':') != std::wstring::npos) return true;
  return AnyComponent(path, [](const std::wstring& part) { return IsReservedDeviceName(part); });
}

bool IsPathInsideFolder(const std::wstring& path) {
  if (path.empty() || IsSeparator(path[0]) || HasDeviceOrStreamName(path)) return false;
  return !AnyComponent(path,
                       [](const std::wstring& part) { return part != L"." && IsDotsAndSpaces(part); });
}

}  // namespace Utils
