// Whether the tests run under Wine, for skips that name a Wine limitation.
#pragma once

#include <windows.h>

inline bool RunningUnderWine() {
  HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
