// Creating, deleting and probing directories.
#pragma once

#include <string>

namespace Utils {

// True at once when path is a directory. Otherwise, with replaceFile, a file
// of that name is deleted first; then the directory is created with all
// missing parents. The result is whether path is a directory afterwards.
bool EnsureDirectory(const std::wstring& path, bool replaceFile);

// Removes directory with everything below it. Read-only files are made
// writable first; a subdirectory that is a reparse point (junction or symbolic
// link) is removed as a link without descending into it. Whatever cannot be
// removed (for example a file still open) stays. An empty path removes nothing.
// Always true: callers treat the removal as best effort.
bool DeleteDirectoryTree(const std::wstring& directory);

// Whether a probe file "writable_test.txt" can be created and written in
// directory; the probe is deleted again.
bool IsDirectoryWritable(const std::wstring& directory);

}  // namespace Utils
