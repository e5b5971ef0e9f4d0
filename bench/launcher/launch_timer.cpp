// Starts one program the way a shortcut does and times it, for the launch
// benchmark:
//   launch_timer RECORD_FILE EXE [ARGUMENTS...]
// Takes a high-resolution timestamp, creates "EXE" ARGUMENTS with the
// executable's directory as working directory, waits for the process to end,
// then waits (at most 60 s) for the started application to leave its record
// in RECORD_FILE. Prints "key=value" lines (times in 100 ns units since 1601,
// UTC): invoked, created and exited (the started process as the system saw
// it), waited (when the wait returned), exit_code. Exit code 0 when the record
// arrived, 1 otherwise.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/unique_resource.h"

namespace {

uint64_t Ticks(const FILETIME& time) {
  return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

uint64_t Now() {
  FILETIME now = {};
  ::GetSystemTimePreciseAsFileTime(&now);
  return Ticks(now);
}

std::wstring DirectoryOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

bool FileExists(const wchar_t* path) {
  return ::GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fwprintf(stderr, L"usage: launch_timer RECORD_FILE EXE [ARGUMENTS...]\n");
    return 2;
  }
  const wchar_t* record = argv[1];
  const std::wstring exe = argv[2];
  std::wstring command = L"\"" + exe + L"\"";
  for (int i = 3; i < argc; ++i) command += std::wstring(L" ") + argv[i];
  const std::wstring directory = DirectoryOf(exe);
  ::DeleteFileW(record);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const uint64_t invoked = Now();
  if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &info)) {
    std::fwprintf(stderr, L"CreateProcessW failed, error=%lu\n", ::GetLastError());
    return 1;
  }
  const Utils::UniqueHandle process(info.hProcess);
  const Utils::UniqueHandle thread(info.hThread);
  ::WaitForSingleObject(process.get(), 60000);
  const uint64_t waited = Now();

  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  ::GetProcessTimes(process.get(), &created, &exited, &kernel, &user);
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.get(), &exitCode);

  bool arrived = FileExists(record);
  for (int i = 0; !arrived && i < 12000; ++i) {
    ::Sleep(5);
    arrived = FileExists(record);
  }
  std::wprintf(L"invoked=%llu\ncreated=%llu\nexited=%llu\nwaited=%llu\nexit_code=%lu\n",
               static_cast<unsigned long long>(invoked),
               static_cast<unsigned long long>(Ticks(created)),
               static_cast<unsigned long long>(Ticks(exited)),
               static_cast<unsigned long long>(waited), exitCode);
  return arrived ? 0 : 1;
}
