/*
 * Two independent start-up steps: one narrows where libraries are searched for, the other writes a
 * per-user registry mark for the running executable. The first affects only later loads, so it has
 * to run before other start-up work that may load libraries.
 */
#include "app/startup.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "app/os_version.h"
#include "base/unique_resource.h"

namespace Utils {

void SetSafeDllSearchMode() {
  if (!IsOsVersionAtLeast(6, 2, 0)) return;
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  // Looked up at run time, so the program still starts where kernel32 lacks this export.
  HMODULE kernel = ::GetModuleHandleW(L"Kernel32.dll");
  auto setDirectories = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
                                     ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                               : nullptr;
  if (setDirectories == nullptr) {
    std::fputs("SetDefaultDllDirectories not found\n", stdout);
    return;
  }
  constexpr DWORD kSearchSystem32 = 0x800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  if (!setDirectories(kSearchSystem32)) std::fputs("SetDefaultDllDirectories failed\n", stdout);
}

bool SetCompatAssistantPersisted() {
  UniqueRegKey key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\"
                      L"Compatibility Assistant\\Persisted",
                      0, KEY_READ | KEY_WRITE, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  wchar_t path[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const DWORD one = 1;
  // The value is named by the executable's path and holds the DWORD 1, so a copy elsewhere needs
  // its own mark.
  return ::RegSetValueExW(key.get(), path, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                          sizeof(one)) == ERROR_SUCCESS;
}

}  // namespace Utils
