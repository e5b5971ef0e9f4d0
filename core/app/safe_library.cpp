/*
 * Builds the full path of a system library and loads it only after one of two signature checks
 * passes. The full path keeps the loader's directory search from choosing another file than the
 * one verified.
 */
#include "app/safe_library.h"

#include <shlobj.h>

#include "app/signature.h"
#include "app/system_bitness.h"
#include "base/log.h"
#include "base/path_util.h"

namespace Utils {

std::wstring GetSystemDllPath(const std::wstring& fileName) {
  wchar_t windows[MAX_PATH + 1] = {};
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, SHGFP_TYPE_CURRENT, windows)) ||
      windows[0] == L'\0') {
    return std::wstring();
  }
#if defined(_WIN64)
  // A 64-bit process's own system libraries are in System32.
  const wchar_t* systemDir = L"System32";
#else
  const wchar_t* systemDir = Is64BitSystem() ? L"SysWOW64" : L"System32";
#endif
  return PathJoin(windows, systemDir, fileName);
}

HMODULE LoadMicrosoftSystem32Dll(const std::wstring& fileName, DWORD /*flags*/) {
  const std::wstring path = GetSystemDllPath(fileName);
  // The catalog is asked only when the embedded check fails. An empty path fails both, so it ends
  // as null too.
  if (!VerifyEmbeddedSignature(path) && !VerifyCatalogSignature(path)) {
    LogError(L"Utils::LoadMicrosoftSystem32Dll, dll '%s' not signed", path.c_str());
    return nullptr;
  }
  return ::LoadLibraryW(path.c_str());
}

}  // namespace Utils
