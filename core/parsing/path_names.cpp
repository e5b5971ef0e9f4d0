#include "parsing/path_names.h"

namespace Parsing {
namespace {

bool IsDeviceDigit(char16_t c) {
  // Windows also treats the superscript digits 1, 2 and 3 as port numbers.
  return (c >= u'1' && c <= u'9') || c == u'\u00B9' || c == u'\u00B2' || c == u'\u00B3';
}

// Calls visit(component) for each component between separators; stops early
// when visit answers true and then answers true itself.
template <typename Visit>
bool AnyComponent(TextView path, Visit visit) {
  size_t begin = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsPathSeparator(path[i])) continue;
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
  // Letters compared without regard to case.
  const Text lower = AsciiLower(base);
  if (lower.size() == 3) {
    return lower == u"con" || lower == u"prn" || lower == u"aux" || lower == u"nul";
  }
  if (lower.size() == 4 && IsDeviceDigit(lower[3])) {
    return StartsWith(lower, u"com") || StartsWith(lower, u"lpt");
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
  if (path.empty() || IsPathSeparator(path[0]) || HasDeviceOrStreamName(path)) return false;
  return !AnyComponent(path, [](TextView part) { return part != u"." && IsDotsAndSpaces(part); });
}

}  // namespace Parsing
