// The property every archive target checks on the names extraction uses:
// relative, never climbing, and, when the extraction accepts the name (no
// device, no ':'), never naming a device. The device table is written out here
// on its own, apart from the reader's.
#pragma once

#include <set>
#include <vector>

#include "parsing/path_names.h"
#include "parsing/text.h"
#include "support/fuzz_target.h"

namespace FuzzArchiveName {

using Parsing::Text;
using Parsing::TextView;

inline bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

inline std::vector<TextView> Components(TextView path) {
  std::vector<TextView> parts;
  size_t begin = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && !IsSeparator(path[i])) continue;
    parts.push_back(path.substr(begin, i - begin));
    begin = i + 1;
  }
  return parts;
}

// The DOS device names Windows opens in every folder, written out in full.
inline const std::set<Text>& DeviceNames() {
  static const std::set<Text> names = [] {
    std::set<Text> all = {u"CON", u"PRN", u"AUX", u"NUL"};
    for (const char16_t* port : {u"COM", u"LPT"}) {
      for (char16_t digit : u"123456789\u00B9\u00B2\u00B3") {
        if (digit != 0) all.insert(Text(port) + digit);
      }
    }
    return all;
  }();
  return names;
}

// Whether Windows would open a device for this component: it looks at the
// part before the first dot, trailing spaces removed, in any letter case.
inline bool OpensDevice(TextView component) {
  TextView base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  Text upper;
  for (char16_t c : base) upper.push_back(c >= u'a' && c <= u'z' ? c - u'a' + u'A' : c);
  return DeviceNames().count(upper) > 0;
}

// Every name the reader gives out is relative and never climbs; a name the
// extraction accepts (no device, no ':') joined to a destination stays in it.
inline void CheckName(TextView name) {
  FUZZ_CHECK(name.find(u'\0') == TextView::npos);
  FUZZ_CHECK(name.empty() || !IsSeparator(name[0]));
  FUZZ_CHECK(name.size() < 2 || name[1] != u':');
  for (TextView part : Components(name)) FUZZ_CHECK(part != u"..");
  if (Parsing::HasDeviceOrStreamName(name)) return;  // refused before anything is written
  FUZZ_CHECK(name.find(u':') == TextView::npos);
  for (TextView part : Components(name)) FUZZ_CHECK(!OpensDevice(part));
}

}  // namespace FuzzArchiveName
