/*
 * Creates, deletes and probes directories with Win32 and C run-time calls. EnsureDirectory judges
 * success by looking at the path again, not by the results of the calls before it.
 * DeleteDirectoryTree empties each folder before removing it and carries on past entries that
 * fail.
 */
#include "directory_util.h"

#include <windows.h>

#include <cstdio>

#include "known_folders.h"
#include "path_util.h"
#include "unique_resource.h"

namespace Utils {

bool EnsureDirectory(const std::wstring& path, bool replaceFile) {
  if (IsDirectory(path)) return true;
  if (replaceFile) ::DeleteFileW(path.c_str());
  CreateDirectoryTree(path);
  return IsDirectory(path);
}

namespace {

void DeleteFileForced(const std::wstring& path, DWORD attributes) {
  // DeleteFileW refuses read-only files, so the flag is cleared first. Attributes 0x21 (read-only,
  // archive) become 0x20; 0x01 alone would leave 0, so FILE_ATTRIBUTE_NORMAL is set instead.
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (writable == 0) writable = FILE_ATTRIBUTE_NORMAL;
    ::SetFileAttributesW(path.c_str(), writable);
  }
  ::DeleteFileW(path.c_str());
}

}  // namespace

bool DeleteDirectoryTree(const std::wstring& directory) {
  if (directory.empty()) return true;
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      // Following ".." would climb into the parent and delete there.
      if (name.empty() || name == L"." || name == L"..") continue;
      const std::wstring path = PathJoin(directory, name);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A link is removed itself; descending would delete what it points at.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          ::RemoveDirectoryW(path.c_str());
        } else {
          DeleteDirectoryTree(path);
        }
      } else {
        DeleteFileForced(path, entry.dwFileAttributes);
      }
    } while (::FindNextFileW(find.get(), &entry));
  }
  // The search handle must be closed first: while it is open, it keeps the directory from being
  // removed.
  find.reset();
  ::RemoveDirectoryW(directory.c_str());
  return true;
}

bool IsDirectoryWritable(const std::wstring& directory) {
  const std::wstring probe = PathJoin(directory, L"writable_test.txt");
  UniqueStdioFile file(::_wfopen(probe.c_str(), L"wb"));
  if (!file) return false;
  const bool written = std::fwrite("test", 4, 1, file.get()) == 1;
  // The bytes sit in the stream's buffer until the close writes them.
  const bool closed = std::fclose(file.release()) == 0;
  ::_wremove(probe.c_str());
  return written && closed;
}

}  // namespace Utils
