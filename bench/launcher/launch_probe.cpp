// Stands in for the application's main executable in the launch benchmark.
// The first thing it does is take a high-resolution timestamp; then it writes
// how and when it was started to the file named by "--bench_record=<path>"
// and ends. Written as "key=value" lines (times in 100 ns units since 1601,
// UTC) to "<path>.tmp" and renamed, so a reader never sees half a record.
// Like a real application it uses the window manager (user32), so the system
// loads and connects that before the entry point runs, as it does for the
// application; the screen width read below is only that use.
//
// Started with "--bench_hold" instead, it only stays connected to the desktop
// until it is ended: Wine keeps its desktop process alive while a program uses
// it, as Windows always does.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "base/unique_resource.h"

namespace {

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Creation time of a process, 0 when it cannot be read.
uint64_t CreationTime(HANDLE process) {
  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  return ::GetProcessTimes(process, &created, &exited, &kernel, &user) ? Ticks(created) : 0;
}

DWORD ParentProcessId() {
  const Utils::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  const DWORD self = ::GetCurrentProcessId();
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
  }
  return 0;
}

uint64_t ParentCreationTime(DWORD parentId) {
  if (parentId == 0) return 0;
  const Utils::UniqueHandle parent(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId));
  return parent ? CreationTime(parent.get()) : 0;
}

std::wstring EnvironmentValue(const wchar_t* name) {
  wchar_t value[1024] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 1024);
  if (length == 0 && ::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return L"<unset>";
  return length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                          nullptr, nullptr);
  }
  return out;
}

// The value of "--bench_record=" up to the next space (paths without spaces).
std::wstring RecordPath(const wchar_t* commandLine) {
  static const wchar_t kOption[] = L"--bench_record=";
  const wchar_t* start = std::wcsstr(commandLine, kOption);
  if (start == nullptr) return std::wstring();
  start += wcslen(kOption);
  const wchar_t* end = start;
  while (*end != L'\0' && *end != L' ') ++end;
  return std::wstring(start, end);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  FILETIME now = {};
  ::GetSystemTimePreciseAsFileTime(&now);
  const uint64_t recorded = Ticks(now);

  const wchar_t* commandLine = ::GetCommandLineW();
  if (std::wcsstr(commandLine, L"--bench_hold") != nullptr) {
    ::GetSystemMetrics(SM_CXSCREEN);
    ::Sleep(INFINITE);
    return 0;
  }
  const std::wstring path = RecordPath(commandLine);
  if (path.empty()) return 2;
  const DWORD parentId = ParentProcessId();
  wchar_t cwd[MAX_PATH * 2] = {};
  ::GetCurrentDirectoryW(MAX_PATH * 2, cwd);

  const std::wstring record =
      L"recorded=" + std::to_wstring(recorded) +
      L"\ncreated=" + std::to_wstring(CreationTime(::GetCurrentProcess())) +
      L"\nparent_pid=" + std::to_wstring(parentId) +
      L"\nparent_created=" + std::to_wstring(ParentCreationTime(parentId)) +
      L"\nscreen_width=" + std::to_wstring(::GetSystemMetrics(SM_CXSCREEN)) +
      L"\ncwd=" + cwd + L"\nnode_options=" + EnvironmentValue(L"NODE_OPTIONS") +
      L"\ncommand_line=" + commandLine + L"\n";
  const std::string utf8 = ToUtf8(record);
  const std::wstring temporary = path + L".tmp";
  {
    const Utils::UniqueHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr,
                                                 CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 1;
    DWORD written = 0;
    if (!::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written,
                     nullptr) ||
        written != utf8.size()) {
      return 1;
    }
  }
  return ::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
