// Whether a folder may become an install root. The install root is the
// product's own: the uninstaller removes its entries and ends processes that
// hold them, so a folder that holds the user's or the system's files (a drive,
// the profile, Documents, Windows, ...) is never accepted as one.
#pragma once

#include <string>

namespace Utils {

// False when folder, in canonical form, is a drive root (or the root of a
// network share), the user's profile folder, one of the shell folders Desktop,
// Documents, Downloads, AppData (roaming), LocalAppData, Temp, Program Files
// (either), Windows or System32, or a folder that contains one of them. The
// folder need not exist. On false, reason (when given) names the rule.
bool IsAcceptableInstallRoot(const std::wstring& folder, std::wstring* reason = nullptr);

}  // namespace Utils
