// Loading libraries of the system directory only after their signature has
// been verified, so that a planted copy is never run.
#pragma once

#include <windows.h>

#include <string>

namespace Utils {

// The Windows folder joined with the system directory of this process's
// bitness and then with fileName: "SysWOW64" for a 32-bit process on 64-bit
// Windows, "System32" otherwise. Empty when the shell cannot name the Windows
// folder.
std::wstring GetSystemDllPath(const std::wstring& fileName);

// Loads GetSystemDllPath(fileName) by its full path when its embedded or its
// catalog signature verifies; otherwise logs
// "Utils::LoadMicrosoftSystem32Dll, dll '<path>' not signed" and returns null.
// Also null when the verified file fails to load. flags is not used.
HMODULE LoadMicrosoftSystem32Dll(const std::wstring& fileName, DWORD flags = 0);

}  // namespace Utils
