// Finding shortcut files in a folder, the product's own shortcuts among them,
// where the product's shortcuts live, and the removal of those whose target is
// gone. The readers need COM initialised on the calling thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/product_config.h"
#include "shell/shortcut_file.h"

namespace Utils {

// Called for each readable shortcut with both flags false: set *match to count
// and collect it, *stop to end the enumeration after it.
using ShortcutCallback = std::function<void(const CShortcutInfo& info, bool* match, bool* stop)>;

// Examines the top level of folder (no recursion) for entries whose name ends
// in ".lnk" in any case, in the order the file system lists them; directories
// are not excluded by attribute, but one is never a readable link. Entries
// ReadShortcut rejects are skipped silently. Matches are appended to list when
// given. Returns the number of matches; 0 for an empty or missing folder.
int EnumShortcuts(const std::wstring& folder, const ShortcutCallback& callback,
                  std::vector<CShortcutInfo>* list);

// Whether folder holds an entry that EnumShortcuts would try to read. Lists
// the folder only: a caller can leave COM, which reading needs, unentered when
// there is nothing to read.
bool HasShortcutEntries(const std::wstring& folder);

// The product's desktop shortcut: the desktop directory + displayName + ".lnk".
std::wstring GetDesktopShortcutPath(const std::wstring& displayName);
// The product's start-menu shortcut:
// %APPDATA%\ + "\Microsoft\Windows\Start Menu\Programs\" + displayName + ".lnk".
std::wstring GetStartMenuShortcutPath(const std::wstring& displayName);

// Product shortcuts (see CTavikShortcutFinder) of folder, appended to result.
bool FindProductShortcuts(const std::wstring& folder, const CProductConfig& config,
                          std::vector<CShortcutInfo>& result);
bool FindDesktopShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& result);
bool FindStartMenuShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& result);

// Deletes the product's desktop and start-menu shortcuts whose target is set
// but no longer exists; appends the record of each deleted one to removed and
// returns how many were deleted.
int RemoveInvalidShortcuts(const CProductConfig& config, std::vector<CShortcutInfo>& removed);

}  // namespace Utils

// Picks out the product's shortcuts by name: a shortcut counts when its name
// without ".lnk" equals, case-insensitively, the configured product name "en",
// "cn" or "jp", or "Tavik", "Mirelo" or "Tavik-oversea". The target is not
// looked at. Made on the stack for one search.
class CTavikShortcutFinder {
 public:
  CTavikShortcutFinder(const CProductConfig& config, std::vector<CShortcutInfo>& result)
      : m_config(config), m_result(result) {}

  // Examines every shortcut of folder; true when at least one is the product's.
  bool Find(const std::wstring& folder);

  void OnFoundShortcut(const CShortcutInfo& info, bool* match, bool* stop);

 private:
  const CProductConfig& m_config;
  std::vector<CShortcutInfo>& m_result;
};
