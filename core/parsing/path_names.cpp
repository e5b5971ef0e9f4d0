#include "parsing/path_names.h"

namespace Parsing {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDeviceDigit(char16_t c) {
  // Windows also treats the superscript digits 1, 2 and 3 as port numbers.
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c; }

// Whether text starts with word (upper-case ASCII), letters compared without regard to case.
bool StartsWithIgnoringCase(TextView text, const char16_t* word) {
  for (size_t i = 0; word[i] != u'\0'; ++i) {
    if (i >= text.size() || AsciiUpper(text[i]) != word[i]) return false;
  }
  return true;
}

// Calls visit(component) for each component between separators; stops early
// when visit answers true and then answers true itself.
template <typename Visit>
bool AnyComponent(TextView path, Visit visit) {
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
bool IsDotsAndSpaces(TextView part) {
  return !part.empty() && part.find_first_not_of(u". ") == TextView::npos;
}

}  // namespace

bool IsReservedDeviceName(TextView component) {
  // Windows looks only at the part before the first dot, without trailing spaces.
  TextView base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  if (base.size() == 3) {
    for (const char16_t* device : {u"CON", u"PRN", u"AUX", u"NUL"}) {
      if (StartsWithIgnoringCase(base, device)) return true;
    }
    return false;
  }
  if (base.size() == 4 && IsDeviceDigit(base[3])) {
    return StartsWithIgnoringCase(base, u"COM") || StartsWithIgnoringCase(base, u"LPT");
  }
  return false;
}

bool IsSinglePathComponent(TextView name) {
  if (name.empty() || IsDotsAndSpaces(name)) return false;
  if (name.find_first_of(u"\\/:") != TextView::npos) return false;
  return !IsReservedDeviceName(name);
}

bool HasDeviceOrStreamName(TextView path) {
  if (path.find(u':') != TextView::npos) return true;
  return AnyComponent(path, [](TextView part) { return IsReservedDeviceName(part); });
}

bool IsPathInsideFolder(TextView path) {
  if (path.empty() || IsSeparator(path[0]) || HasDeviceOrStreamName(path)) return false;
  return !AnyComponent(path, [](TextView part) { return part != u"." && IsDotsAndSpaces(part); });
}

}  // namespace Parsing
