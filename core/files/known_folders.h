// The user's known folders joined with a sub-path. Without the create flag the
// result is AppendSlash(base) + subPath (no separator added after the sub-path).
// With the create flag the result ends with '\', the folder is created with all
// missing parents when needed, and an empty result means it could not be made,
// with the thread's last error the creation's (CreateDirectoryTree).
#pragma once

#include <string>

namespace Utils {

std::wstring GetAppDataPath(const std::wstring& subPath);
std::wstring GetAppDataPath(const std::wstring& subPath, bool create);
std::wstring GetLocalAppDataPath(const std::wstring& subPath);
std::wstring GetLocalAppDataPath(const std::wstring& subPath, bool create);
// TEMP, or TMP when TEMP is empty or not an existing directory.
std::wstring GetTempDir(const std::wstring& subPath);
std::wstring GetTempDir(const std::wstring& subPath, bool create);
// The shell's program-files folder; an empty result when the shell cannot name it.
std::wstring GetProgramFilesPath(const std::wstring& subPath);
std::wstring GetProgramFilesPath(const std::wstring& subPath, bool create);
// The current user's desktop directory; an empty result when the shell cannot name it.
std::wstring GetDesktopPath(const std::wstring& subPath);

// Creates the directory with all missing parents; true when it exists afterwards.
// False with the thread's last error the creation's: what the shell's creation
// answered (ERROR_ALREADY_EXISTS for a file of that name, say), or
// ERROR_PATH_NOT_FOUND when it answered success and still no folder is there.
bool CreateDirectoryTree(const std::wstring& path);

// The create-flag rule applied to a base folder (exposed for the other folders).
std::wstring KnownFolderPath(const std::wstring& base, const std::wstring& subPath, bool create);

}  // namespace Utils
