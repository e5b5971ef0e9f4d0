/*
 * Lists a folder's shortcuts and picks out the product's. EnumShortcuts walks the folder, fills a
 * record through ReadShortcut and lets a callback decide; CTavikShortcutFinder supplies such a
 * callback and matches on the name alone. The desktop and start-menu searches differ only in the
 * folder and append to the vector they are given, so RemoveInvalidShortcuts can gather both before
 * it deletes anything.
 */
#include "shell/shortcut_finder.h"

#include <windows.h>

#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/known_folders.h"

namespace Utils {
namespace {

constexpr wchar_t kStartMenuPrograms[] = L"\\Microsoft\\Windows\\Start Menu\\Programs\\";
constexpr size_t kNameLimit = 260;

// Goes by the last dot: "a.LNK" passes, "a.lnk.txt" and the folder entry ".." do not.
bool HasLnkExtension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot != std::wstring::npos && _wcsicmp(name.c_str() + dot, L".lnk") == 0;
}

}  // namespace

int EnumShortcuts(const std::wstring& folder, const ShortcutCallback& callback,
                  std::vector<CShortcutInfo>* list) {
  if (folder.empty()) return 0;
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle search(::FindFirstFileW(PathJoin(folder, L"*.*").c_str(), &entry));
  if (!search) return 0;
  int matches = 0;
  do {
    const std::wstring name(entry.cFileName, wcsnlen(entry.cFileName, kNameLimit));
    // In a do-while loop, continue goes to the FindNextFileW test, so a skipped entry still moves
    // the search on.
    if (!HasLnkExtension(name)) continue;
    CShortcutInfo info;
    info.m_lnkPath = PathJoin(folder, name);
    info.m_lnkFileName = name;
    // Set here because ReadShortcut leaves m_lnkName alone, and the product match needs it.
    info.m_lnkName = GetFileName(name, false);
    if (!ReadShortcut(info.m_lnkPath, info)) continue;
    // Without a callback nothing sets match, so the result is 0 and list stays as it was.
    bool match = false;
    bool stop = false;
    if (callback) callback(info, &match, &stop);
    if (match) {
      if (list != nullptr) list->push_back(info);
      ++matches;
    }
    // Tested after the match is counted, so the entry that asks to stop is still included.
    if (stop) break;
  } while (::FindNextFileW(search.get(), &entry));
  return matches;
}

bool HasShortcutEntries(const std::wstring& folder) {
  if (folder.empty()) return false;
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle search(::FindFirstFileW(PathJoin(folder, L"*.*").c_str(), &entry));
  if (!search) return false;
  do {
    if (HasLnkExtension(std::wstring(entry.cFileName, wcsnlen(entry.cFileName, kNameLimit)))) {
      return true;
    }
  } while (::FindNextFileW(search.get(), &entry));
  return false;
}

std::wstring GetDesktopShortcutPath(const std::wstring& displayName) {
  return PathJoin(GetDesktopPath(L""), displayName + L".lnk");
}

std::wstring GetStartMenuShortcutPath(const std::wstring& displayName) {
  return PathJoin(GetAppDataPath(L""), kStartMenuPrograms, displayName + L".lnk");
}

bool FindProductShortcuts(const std::wstring& folder, const CProductConfig& config,
                          std::vector<CShortcutInfo>& result) {
  CTavikShortcutFinder finder(config, result);
  return finder.Find(folder);
}

bool FindDesktopShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& result) {
  return FindProductShortcuts(GetDesktopPath(L""), config, result);
}

bool FindStartMenuShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& result) {
  return FindProductShortcuts(GetAppDataPath(kStartMenuPrograms), config, result);
}

int RemoveInvalidShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& removed) {
  std::vector<CShortcutInfo> found;
  FindDesktopShortcuts(config, found);
  FindStartMenuShortcuts(config, found);
  int count = 0;
  // Both searches have ended by now, so no file is deleted under a running enumeration.
  for (const CShortcutInfo& info : found) {
    if (info.m_targetPath.empty() ||
        ::GetFileAttributesW(info.m_targetPath.c_str()) != INVALID_FILE_ATTRIBUTES) {
      continue;
    }
    // Only a shortcut that is really gone is reported as removed.
    if (!::DeleteFileW(info.m_lnkPath.c_str())) continue;
    removed.push_back(info);
    ++count;
  }
  return count;
}

}  // namespace Utils

// The list is null because OnFoundShortcut already appends to m_result; passing that vector as
// well would record each match twice. The result counts this search's matches, so records already
// in m_result do not make it true.
bool CTavikShortcutFinder::Find(const std::wstring& folder) {
  return Utils::EnumShortcuts(
             folder,
             [this](const CShortcutInfo& info, bool* match, bool* stop) {
               OnFoundShortcut(info, match, stop);
             },
             nullptr) > 0;
}

void CTavikShortcutFinder::OnFoundShortcut(const CShortcutInfo& info, bool* match,
                                           bool* /*stop*/) {
  const std::wstring* names[] = {&m_config.m_productNameEn, &m_config.m_productNameCn,
                                 &m_config.m_productNameJp};
  const wchar_t* fixedNames[] = {L"Tavik", L"Mirelo", L"Tavik-oversea"};
  // A flag rather than an append at each match, so a name that equals both a configured and a
  // fixed name is recorded once. "tavik.lnk" equals a fixed name, "Tavik (2).lnk" does not.
  bool product = false;
  for (const std::wstring* name : names) {
    // An unset name never matches (a file named just ".lnk" has an empty name).
    if (!name->empty() && _wcsicmp(info.m_lnkName.c_str(), name->c_str()) == 0) product = true;
  }
  for (const wchar_t* name : fixedNames) {
    if (_wcsicmp(info.m_lnkName.c_str(), name) == 0) product = true;
  }
  if (!product) return;
  *match = true;
  m_result.push_back(info);
}

