#include "parsing/archive_path.h"

#include <algorithm>
#include <string_view>

#include "parsing/path_names.h"

namespace Parsing {
namespace {

// One pass of the rules; true when it changed the path.
bool StripOnce(Text& path) {
  const Text before = path;
  if (path.size() >= 2 && path[1] == u':') path.erase(0, 2);

  size_t separators = 0;
  while (separators < path.size() && IsPathSeparator(path[separators])) ++separators;
  path.erase(0, separators);

  size_t first = Text::npos;
  for (const char16_t* pattern : {u"\\..\\", u"\\../", u"/../", u"/..\\"}) {
    first = (std::min)(first, path.find(pattern));
  }
  if (first != Text::npos) {
    path.erase(0, first + 4);
  } else if (path.size() >= 3 && path.compare(path.size() - 2, 2, u"..") == 0 &&
             IsPathSeparator(path[path.size() - 3])) {
    path.clear();  // a last ".." component climbs like an inner one ("./.." is the parent)
  }

  if (path == u"..") {
    path.clear();
  } else if (path.size() >= 3 && path[0] == u'.' && path[1] == u'.' && IsPathSeparator(path[2])) {
    path.erase(0, 3);
  }
  return path != before;
}

}  // namespace

Text MakeSafeArchivePath(Text path) {
  while (StripOnce(path)) {
  }
  return path;
}

Text ZipEntryName(const unsigned char* stored, size_t length, bool utf8Flag) {
  const std::string_view whole(reinterpret_cast<const char*>(stored), length);
  // Judged on the whole name: the cut below may split a sequence.
  const bool utf8 = utf8Flag || IsValidUtf8(whole);
  const std::string_view kept = whole.substr(0, kZipMaxNameBytes);
  Text name = utf8 ? Utf8ToText(kept) : Cp437ToText(kept);
  const size_t terminator = name.find(u'\0');
  if (terminator != Text::npos) name.erase(terminator);
  return MakeSafeArchivePath(std::move(name));
}

}  // namespace Parsing
