// One name per folder: the same folder can be reached through a short 8.3
// name, another letter case, a drive letter mapped to it (SUBST, network
// drives) or, under Wine, its Z: name. Roots are compared in this canonical
// form so that each of those finds the same processes and files.
#pragma once

#include <string>

namespace Utils {

// The path the system resolves path to (GetFinalPathNameByHandleW on an opened
// handle, in drive-letter form without the \\?\ prefix); for a path that
// cannot be opened, its long form (GetLongPathNameW), else its full form. A
// trailing separator is kept when path had one. Empty stays empty.
std::wstring CanonicalPath(const std::wstring& path);

// Whether path is directory itself or lies below it, both compared in their
// canonical forms without regard to case. Either empty gives false.
bool IsPathInside(const std::wstring& path, const std::wstring& directory);

// Whether a and b name the same file or folder (canonical forms, without
// regard to case). Either empty gives false.
bool IsSamePath(const std::wstring& a, const std::wstring& b);

// Whether a and b are the same text without regard to case (ordinal, as the
// file system compares names).
bool EqualsNoCase(const std::wstring& a, const std::wstring& b);

// Whether text begins with prefix, compared without regard to case.
bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix);

}  // namespace Utils
