// Creating, deleting and probing directories.
#pragma once

#include <string>

namespace Utils {

// True at once when path is a directory. Otherwise, with replaceFile, a file
// of that name is deleted first; then the directory is created with all
// missing parents. The result is whether path is a directory afterwards.
bool EnsureDirectory(const std::wstring& path, bool replaceFile);

// Whether path (trailing separators ignored) is a reparse point: a junction,
// a symbolic link or a mount point standing for another folder or file.
bool IsLink(const std::wstring& path);

// Removes the link at path itself, never what it points at: the link is opened
// as a reparse point, its tag must say it stands for another name, and only
// that handle is deleted. Where the system cannot confirm the tag (Wine maps
// Unix symbolic links to folders that way, and deleting through them deletes
// the target) the link stays and a warning is logged. True when it is gone;
// false with the thread's last error the one the warning names.
bool RemoveLink(const std::wstring& path);

// Removes directory with everything below it. Read-only files are made
// writable first. A link, whether directory itself or any entry below it, is
// removed as a link (RemoveLink) and never descended into, moved or emptied.
// Whatever cannot be removed (for example a file still open) stays. An empty
// path removes nothing. Always true: callers treat the removal as best effort.
bool DeleteDirectoryTree(const std::wstring& directory);

// Whether a probe file "writable_test.txt" can be created and written in
// directory; the probe is deleted again.
bool IsDirectoryWritable(const std::wstring& directory);

}  // namespace Utils
