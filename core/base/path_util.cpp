#include "base/path_util.h"

#include <windows.h>

#include <vector>

namespace Utils {

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring AppendSlash(const std::wstring& path) {
  if (path.empty() || IsPathSeparator(path.back())) return path;
  return path + L'\\';
}

std::wstring PathJoin(const std::wstring& a, const std::wstring& b) {
  if (a.empty()) return b;
  return AppendSlash(a) + b;
}

std::wstring PathJoin(const std::wstring& a, const std::wstring& b, const std::wstring& c) {
  return PathJoin(PathJoin(a, b), c);
}

std::wstring PathJoin(const std::wstring& a, const std::wstring& b, const std::wstring& c,
                      const std::wstring& d) {
  return PathJoin(PathJoin(a, b, c), d);
}

namespace {

// Length of the path without its trailing separators.
size_t TrimmedLength(const std::wstring& path) {
  size_t end = path.size();
  while (end > 0 && IsPathSeparator(path[end - 1])) --end;
  return end;
}

}  // namespace

std::wstring GetDirectory(const std::wstring& path) {
  const size_t end = TrimmedLength(path);
  const size_t sep = path.find_last_of(L"\\/", end == 0 ? 0 : end - 1);
  if (end == 0 || sep == std::wstring::npos) return std::wstring();
  return path.substr(0, sep + 1);
}

std::wstring GetFileName(const std::wstring& path, bool keepExtension) {
  const size_t end = TrimmedLength(path);
  if (end == 0) return path;
  const size_t sep = path.find_last_of(L"\\/", end - 1);
  const size_t begin = sep == std::wstring::npos ? 0 : sep + 1;
  std::wstring name = path.substr(begin, end - begin);
  if (!keepExtension) {
    const size_t dot = name.rfind(L'.');
    if (dot != std::wstring::npos) name.erase(dot);
  }
  return name;
}

std::wstring GetModulePath() {
  wchar_t buffer[2048] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, 2048);
  return std::wstring(buffer, length < 2048 ? length : 2047);
}

std::wstring GetModuleDirectory() { return GetDirectory(GetModulePath()); }

std::wstring GetModuleName(bool keepExtension) {
  return GetFileName(GetModulePath(), keepExtension);
}

std::wstring GetCurrentDir() {
  wchar_t buffer[2048] = {};
  const DWORD length = ::GetCurrentDirectoryW(2048, buffer);
  return length < 2048 ? std::wstring(buffer, length) : std::wstring();
}

std::wstring GetProcessIdString() { return std::to_wstring(::GetCurrentProcessId()); }
std::wstring GetThreadIdString() { return std::to_wstring(::GetCurrentThreadId()); }

std::wstring GetEnv(const std::wstring& name) {
  const DWORD needed = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  if (needed == 0) return std::wstring();
  std::vector<wchar_t> buffer(needed);
  const DWORD length = ::GetEnvironmentVariableW(name.c_str(), buffer.data(), needed);
  if (length == 0 || length >= needed) return std::wstring();
  return std::wstring(buffer.data(), length);
}

bool IsDirectory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace Utils
