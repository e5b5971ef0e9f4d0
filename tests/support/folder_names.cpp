/*
 * Lists one folder level, files and subfolders alike, in the order the file system returns them,
 * so callers must not rely on sorting.
 */
#include "folder_names.h"

#include <windows.h>

#include "base/unique_resource.h"

std::vector<std::wstring> NamesIn(const std::wstring& directory) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  Utils::UniqueFindHandle find(::FindFirstFileW((directory + L"\\*").c_str(), &found));
  if (!find) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find.get(), &found));
  return names;
}
