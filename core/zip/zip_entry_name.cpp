#include "zip/zip_entry_name.h"

#include <algorithm>

#include "path_util.h"

namespace Utils {
namespace {

// One pass of the rules; true when it changed the path.
bool StripOnce(std::wstring& path) {
  const std::wstring before = path;
  if (path.size() >= 2 && path[1] == L':') path.erase(0, 2);

  size_t separators = 0;
  while (separators < path.size() && IsPathSeparator(path[separators])) ++separators;
  path.erase(0, separators);

  size_t first = std::wstring::npos;
  for (const wchar_t* pattern : {L"\\..\\", L"\\../", L"/../", L"/..\\"}) {
    first = (std::min)(first, path.find(pattern));
  }
  if (first != std::wstring::npos) path.erase(0, first + 4);

  if (path == L"..") {
    path.clear();
  } else if (path.size() >= 3 && path[0] == L'.' && path[1] == L'.' &&
             IsPathSeparator(path[2])) {
    path.erase(0, 3);
  }
  return path != before;
}

}  // namespace

std::wstring MakeSafeArchivePath(std::wstring path) {
  while (StripOnce(path)) {
  }
  return path;
}

}  // namespace Utils
