// The least a launcher can do, as a floor for the launch benchmark: a GUI
// program that starts "<its folder>\app\Qorvane3.0.exe" with its own command
// line and a start time, in that folder, without waiting, and ends. It finds
// nothing, repairs nothing, logs nothing; what it costs is what any launcher
// process costs on this system.
//
// Built with BARE_LAUNCHER_WITH_LAUNCHER_IMPORTS, it imports the same system
// libraries as the real launcher without calling them, so the difference to
// the plain build is what loading those libraries costs before the entry point.
#include <windows.h>

#include <cstdint>
#include <string>

#include "base/unique_resource.h"

#ifdef BARE_LAUNCHER_WITH_LAUNCHER_IMPORTS
#include <objbase.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <softpub.h>
#include <winsock2.h>

// One function of each library the launcher imports; referenced, never called.
void* const volatile g_launcherImports[] = {
    reinterpret_cast<void*>(&::RegCloseKey),      reinterpret_cast<void*>(&::CoInitializeEx),
    reinterpret_cast<void*>(&::ShellExecuteW),    reinterpret_cast<void*>(&::PathFileExistsW),
    reinterpret_cast<void*>(&::MessageBoxW),      reinterpret_cast<void*>(&::WinVerifyTrust),
    reinterpret_cast<void*>(&::WSAStartup),
};
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  const uint64_t ms =
      ((static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime) -
       116444736000000000ULL) / 10000;
  wchar_t self[MAX_PATH * 2] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
  std::wstring root(self, length);
  root.erase(root.find_last_of(L'\\') + 1);
  const std::wstring directory = root + L"app";
  std::wstring command = L"\"" + directory + L"\\Qorvane3.0.exe\" " + commandLine +
                         L" --start_time=" + std::to_wstring(ms);
  ::SetEnvironmentVariableW(L"NODE_OPTIONS", L" ");
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        directory.c_str(), &startup, &info)) {
    return 1;
  }
  const Utils::UniqueHandle process(info.hProcess);
  const Utils::UniqueHandle thread(info.hThread);
  return 0;
}
