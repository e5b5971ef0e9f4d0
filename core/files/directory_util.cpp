#include "files/directory_util.h"

#include <windows.h>

#include <cstdio>

#include "base/log.h"
#include "base/path_util.h"
#include "base/unique_resource.h"
#include "files/known_folders.h"

namespace Utils {

bool EnsureDirectory(const std::wstring& path, bool replaceFile) {
  if (IsDirectory(path)) return true;
  if (replaceFile) ::DeleteFileW(path.c_str());
  CreateDirectoryTree(path);
  return IsDirectory(path);
}

namespace {

void DeleteFileForced(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    DWORD writable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (writable == 0) writable = FILE_ATTRIBUTE_NORMAL;
    ::SetFileAttributesW(path.c_str(), writable);
  }
  ::DeleteFileW(path.c_str());
}

std::wstring WithoutTrailingSeparators(const std::wstring& path) {
  size_t end = path.size();
  // "C:\" keeps its separator: without it the name means the drive's current folder.
  while (end > 3 && IsPathSeparator(path[end - 1])) --end;
  return path.substr(0, end);
}

}  // namespace

bool IsLink(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(WithoutTrailingSeparators(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool RemoveLink(const std::wstring& path) {
  const std::wstring link = WithoutTrailingSeparators(path);
  UniqueHandle handle(::CreateFileW(
      link.c_str(), DELETE | FILE_READ_ATTRIBUTES,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_ATTRIBUTE_TAG_INFO tag = {};
  // Only a handle that is the link itself may be deleted: a plain directory
  // handle here would delete the folder the link names.
  bool isLink = handle && ::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag,
                                                         sizeof(tag));
  DWORD error = ::GetLastError();
  isLink = isLink && (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
  if (isLink) {
    FILE_DISPOSITION_INFO disposition = {TRUE};
    if (::SetFileInformationByHandle(handle.get(), FileDispositionInfo, &disposition,
                                     sizeof(disposition))) {
      return true;
    }
    error = ::GetLastError();
  }
  LogWarn(L"Utils::RemoveLink, '%s' is a link that cannot be removed safely, left in place, "
          L"error=%d",
          link.c_str(), static_cast<int>(error));
  // Set again after the log line's own file calls, for the caller's report.
  ::SetLastError(error);
  return false;
}

bool DeleteDirectoryTree(const std::wstring& directory) {
  if (directory.empty()) return true;
  // Never list through a link: that would delete what it points at.
  if (IsLink(directory)) {
    RemoveLink(directory);
    return true;
  }
  WIN32_FIND_DATAW entry = {};
  UniqueFindHandle find(::FindFirstFileW(PathJoin(directory, L"*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name.empty() || name == L"." || name == L"..") continue;
      const std::wstring path = PathJoin(directory, name);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link is removed itself; descending would delete what it points at.
        RemoveLink(path);
      } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteDirectoryTree(path);
      } else {
        DeleteFileForced(path, entry.dwFileAttributes);
      }
    } while (::FindNextFileW(find.get(), &entry));
  }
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
