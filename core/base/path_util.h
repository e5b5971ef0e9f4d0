// Path composition and facts about the running process. Paths use '\'; '/' is
// accepted as a separator where noted. Nothing is normalised.
#pragma once

#include <string>

namespace Utils {

bool IsPathSeparator(wchar_t c);

// Empty stays empty; a path ending in '\' or '/' is unchanged; otherwise '\' is appended.
std::wstring AppendSlash(const std::wstring& path);

// AppendSlash(a) + b, part after part; an empty first part gives b alone.
std::wstring PathJoin(const std::wstring& a, const std::wstring& b);
std::wstring PathJoin(const std::wstring& a, const std::wstring& b, const std::wstring& c);
std::wstring PathJoin(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                      const std::wstring& d);

// Everything before the last component, with its ending separator (C:\a\b.txt
// and C:\a\b\ both give C:\a\); empty when the path has no separator.
std::wstring GetDirectory(const std::wstring& path);

// The last component without trailing separators; without keepExtension the
// text from the component's last dot is cut. A path whose last component is
// empty is returned unchanged.
std::wstring GetFileName(const std::wstring& path, bool keepExtension);

std::wstring GetModulePath();
std::wstring GetModuleDirectory();
std::wstring GetModuleName(bool keepExtension);
std::wstring GetCurrentDir();
std::wstring GetProcessIdString();
std::wstring GetThreadIdString();

// The variable's value of any length, or empty when it is not set.
std::wstring GetEnv(const std::wstring& name);

// Whether the path names an existing directory.
bool IsDirectory(const std::wstring& path);

// Whether the path names an existing file or directory.
bool PathExists(const std::wstring& path);

}  // namespace Utils
