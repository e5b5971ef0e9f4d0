/*
 * Composes and parses names that end in ".todelete-" and digits, and finds or deletes the entries
 * that carry one. Both sweeps rely on IsParkedName, so an entry with anything but digits after the
 * infix is left alone. Directories are handed to the caller's visitor, while files are deleted
 * here and a failed deletion is passed over.
 */
#include "install/parked_dirs.h"

#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <vector>

#include "base/format.h"
#include "base/path_util.h"
#include "base/time_util.h"
#include "base/unique_resource.h"
#include "install/version_dirs.h"

namespace Utils {
namespace {

constexpr wchar_t kParkedInfix[] = L".todelete-";

}  // namespace

std::wstring MakeParkedName(const std::wstring& name) {
  return FormatString(L"%s%s%llu", name.c_str(), kParkedInfix,
                      static_cast<unsigned long long>(GetCurrentTicks()));
}

bool IsParkedName(const std::wstring& entry) {
  // The last infix counts, so a name parked twice is judged by its final stamp.
  const size_t infix = entry.rfind(kParkedInfix);
  if (infix == std::wstring::npos || infix == 0) return false;
  // The array size less its terminator is 10: in "1.2.todelete-77" the infix is at 3 and the
  // digits begin at 13.
  const size_t digits = infix + (sizeof(kParkedInfix) / sizeof(wchar_t) - 1);
  if (digits == entry.size()) return false;
  for (size_t i = digits; i < entry.size(); ++i) {
    if (!std::iswdigit(entry[i])) return false;
  }
  return true;
}

void ForEachParkedDirectory(const std::wstring& root,
                            const std::function<void(const std::wstring&)>& visit) {
  // Collected first: the caller usually deletes what it is given.
  std::vector<std::wstring> parked;
  ForEachSubdirectory(root, [&](const std::wstring& name) {
    if (IsParkedName(name)) parked.push_back(PathJoin(root, name));
  });
  for (const std::wstring& path : parked) visit(path);
}

void DeleteParkedFilesOf(const std::wstring& path) {
  const std::wstring directory = GetDirectory(path);
  const std::wstring name = GetFileName(path, true);
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(
      ::FindFirstFileW((path + kParkedInfix + L"*").c_str(), &entry));
  if (!find) return;
  do {
    const std::wstring found = entry.cFileName;
    // The wildcard can also match a short 8.3 name, so the long name is checked again.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !IsParkedName(found) ||
        _wcsnicmp(found.c_str(), name.c_str(), name.size()) != 0) {
      continue;
    }
    ::DeleteFileW(PathJoin(directory, found).c_str());
  } while (::FindNextFileW(find.get(), &entry));
}

}  // namespace Utils
