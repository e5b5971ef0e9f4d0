/*
 * Brings paths into one form and compares them. CanonicalPath asks the system in up to three ways,
 * each tried only when the one before gave nothing, and finally falls back to the trimmed input.
 * IsPathInside and IsSamePath compare two such results, so their answers depend on what the disk
 * holds at the time of the call.
 */
#include "files/canonical_path.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "base/path_util.h"
#include "base/unique_resource.h"

namespace Utils {
namespace {

// Calls a Windows function that fills a buffer and answers the length it
// needs when the buffer is too small; empty when it fails.
template <typename Fill>
std::wstring ReadGrowing(Fill fill) {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  // On success the length excludes the terminating null; when the buffer is too small it includes
  // it. With 261 characters of room and an answer of 300, the buffer grows to 301 and the next
  // call returns 299. The attempts are limited because the name can change between calls.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::wstring();
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
  return std::wstring();
}

// \\?\C:\x gives C:\x and \\?\UNC\server\share gives \\server\share.
std::wstring WithoutLongPathPrefix(const std::wstring& path) {
  // Tested first because the shorter prefix matches these paths too and would leave
  // "UNC\server\share".
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
  return path;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open directories as well as files.
std::wstring FinalPath(const std::wstring& path) {
  // No access is asked for: the handle only names the object, so files
  // opened exclusively by others still resolve.
  UniqueHandle handle(::CreateFileW(path.c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle) return std::wstring();
  return WithoutLongPathPrefix(ReadGrowing([&](wchar_t* buffer, DWORD size) {
    return ::GetFinalPathNameByHandleW(handle.get(), buffer, size,
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }));
}

// Stops at three characters so that "C:\" keeps its separator, while "C:\x\" becomes "C:\x".
std::wstring TrimTrailingSeparators(std::wstring path) {
  while (path.size() > 3 && IsPathSeparator(path.back())) path.pop_back();
  return path;
}

}  // namespace

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring CanonicalPath(const std::wstring& path) {
  if (path.empty()) return path;
  const bool trailing = IsPathSeparator(path.back());
  const std::wstring trimmed = TrimTrailingSeparators(path);
  std::wstring resolved = FinalPath(trimmed);
  if (resolved.empty()) {
    resolved = ReadGrowing([&](wchar_t* buffer, DWORD size) {
      return ::GetLongPathNameW(trimmed.c_str(), buffer, size);
    });
  }
  // GetFullPathNameW works on the text alone, so it also serves paths that do not exist.
  if (resolved.empty()) {
    resolved = ReadGrowing([&](wchar_t* buffer, DWORD size) {
      return ::GetFullPathNameW(trimmed.c_str(), size, buffer, nullptr);
    });
  }
  if (resolved.empty()) resolved = trimmed;
  resolved = TrimTrailingSeparators(resolved);
  return trailing ? AppendSlash(resolved) : resolved;
}

bool IsPathInside(const std::wstring& path, const std::wstring& directory) {
  if (path.empty() || directory.empty()) return false;
  // CanonicalPath puts a trailing separator back, so it is trimmed again before comparing.
  const std::wstring canonicalPath = TrimTrailingSeparators(CanonicalPath(path));
  const std::wstring canonicalDirectory = TrimTrailingSeparators(CanonicalPath(directory));
  if (EqualsNoCase(canonicalPath, canonicalDirectory)) return true;
  // The added separator keeps "C:\App2" from counting as inside "C:\App".
  return StartsWithNoCase(canonicalPath, AppendSlash(canonicalDirectory));
}

bool IsSamePath(const std::wstring& a, const std::wstring& b) {
  if (a.empty() || b.empty()) return false;
  return EqualsNoCase(TrimTrailingSeparators(CanonicalPath(a)),
                      TrimTrailingSeparators(CanonicalPath(b)));
}

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() &&
         EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace Utils
