/*
 * Offers independent steps for a starting process: a Windows version test, a restriction of the
 * DLL search that depends on that test, and a compatibility entry for the running executable.
 * Failures are printed or returned, and none ends the process.
 */
#include "startup.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "unique_resource.h"

namespace Utils {

bool IsWindowsVersionOrLater(unsigned major, unsigned minor, unsigned servicePackMajor) {
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = static_cast<WORD>(servicePackMajor);
  DWORDLONG mask = 0;
  // The parts are compared in order, a later one counting only when the earlier ones are equal:
  // asking for 6.2 on 10.0 is true, although minor 0 is below 2.
  mask = ::VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = ::VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return ::VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                              mask) != FALSE;
}

void SetSafeDllSearchMode() {
  if (!IsWindowsVersionOrLater(6, 2, 0)) return;
  using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
  // Looked up at run time, since a static import would keep the program from starting where the
  // function is missing. The setting affects later loads only.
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
  // Opened, not created, so a user profile without this key gives false. The executable's path
  // becomes the value's name.
  if (::RegOpenKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\"
                      L"Compatibility Assistant\\Persisted",
                      0, KEY_READ | KEY_WRITE, key.put()) != ERROR_SUCCESS) {
    return false;
  }
  wchar_t path[MAX_PATH + 1] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const DWORD one = 1;
  return ::RegSetValueExW(key.get(), path, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                          sizeof(one)) == ERROR_SUCCESS;
}

}  // namespace Utils
