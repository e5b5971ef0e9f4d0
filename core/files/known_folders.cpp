#include "files/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "base/path_util.h"

namespace Utils {

bool CreateDirectoryTree(const std::wstring& path) {
  if (path.empty()) return false;
  const int created = ::SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
  if (IsDirectory(path)) return true;
  // The look that found no folder changed the last error: the creation's own
  // answer says why.
  ::SetLastError(created != ERROR_SUCCESS ? static_cast<DWORD>(created) : ERROR_PATH_NOT_FOUND);
  return false;
}

std::wstring KnownFolderPath(const std::wstring& base, const std::wstring& subPath, bool create) {
  if (subPath.empty()) return AppendSlash(base);
  const std::wstring path = PathJoin(base, subPath);
  if (!create || IsDirectory(path)) return AppendSlash(path);
  return CreateDirectoryTree(path) ? AppendSlash(path) : std::wstring();
}

namespace {

std::wstring TempBase() {
  const std::wstring temp = GetEnv(L"TEMP");
  if (!temp.empty() && IsDirectory(temp)) return temp;
  return GetEnv(L"TMP");
}

// The shell's folder for csidl, or empty when it cannot be named.
std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) {
    return std::wstring();
  }
  return buffer;
}

}  // namespace

std::wstring GetAppDataPath(const std::wstring& subPath) {
  return PathJoin(GetEnv(L"APPDATA"), subPath);
}
std::wstring GetAppDataPath(const std::wstring& subPath, bool create) {
  return KnownFolderPath(GetEnv(L"APPDATA"), subPath, create);
}

std::wstring GetLocalAppDataPath(const std::wstring& subPath) {
  return PathJoin(GetEnv(L"LOCALAPPDATA"), subPath);
}
std::wstring GetLocalAppDataPath(const std::wstring& subPath, bool create) {
  return KnownFolderPath(GetEnv(L"LOCALAPPDATA"), subPath, create);
}

std::wstring GetTempDir(const std::wstring& subPath) { return PathJoin(TempBase(), subPath); }
std::wstring GetTempDir(const std::wstring& subPath, bool create) {
  return KnownFolderPath(TempBase(), subPath, create);
}

// Without a base these give nothing rather than the sub-path alone, which
// would be a path relative to whatever the current directory is.
std::wstring GetProgramFilesPath(const std::wstring& subPath) {
  const std::wstring base = ShellFolder(CSIDL_PROGRAM_FILES);
  return base.empty() ? std::wstring() : PathJoin(base, subPath);
}
std::wstring GetProgramFilesPath(const std::wstring& subPath, bool create) {
  const std::wstring base = ShellFolder(CSIDL_PROGRAM_FILES);
  return base.empty() ? std::wstring() : KnownFolderPath(base, subPath, create);
}

std::wstring GetDesktopPath(const std::wstring& subPath) {
  const std::wstring base = ShellFolder(CSIDL_DESKTOPDIRECTORY);
  return base.empty() ? std::wstring() : PathJoin(base, subPath);
}

}  // namespace Utils
