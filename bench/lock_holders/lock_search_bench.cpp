// Times the lock-holder search while another process holds N file handles.
//   lock_search_bench.exe <work folder> <runs> <N>...
// For each N: starts handle_holder.exe (beside this program) with N handles
// to files in <work>\held-N (at most kMostDistinctFiles of them distinct), holds one file of <work>\root itself, and runs
// the search for <work>\root <runs> times. Prints one table row per N:
// N, the file handles in the system's table, the median and the slowest
// search in ms, and what the search found (it must be the one file).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/unique_resource.h"
#include "install/lock_holders.h"
#include "process/system_handles.h"

namespace {

// Wine's server keeps one Unix descriptor per opened file, and this machine
// allows it 20,000: beyond this many, the holder duplicates its handles.
constexpr long kMostDistinctFiles = 15000;

double NowMs() {
  LARGE_INTEGER frequency, counter;
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&counter);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Starts the holder and waits until its handles are open; null on failure.
Utils::UniqueHandle StartHolder(const std::wstring& folder, long count) {
  const std::wstring event = L"lock_search_bench_" + std::to_wstring(::GetCurrentProcessId());
  Utils::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
  const long distinct = std::min<long>(count, kMostDistinctFiles);
  std::wstring commandLine = L"\"" + Utils::GetModuleDirectory() + L"handle_holder.exe\" " + event +
                             L" \"" + folder + L"\" " + std::to_wstring(count) + L" " +
                             std::to_wstring(distinct);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
    return Utils::UniqueHandle();
  }
  Utils::UniqueHandle process(info.hProcess);
  ::CloseHandle(info.hThread);
  const HANDLE waits[] = {ready.get(), process.get()};
  if (::WaitForMultipleObjects(2, waits, FALSE, 600000) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "the holder of %ld handles did not get ready\n", count);
    ::TerminateProcess(process.get(), 1);
    return Utils::UniqueHandle();
  }
  return process;
}

size_t FileHandleCount() {
  Utils::UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  const auto table = Utils::QuerySystemHandles();
  if (!table) return 0;
  USHORT type = 0;
  for (size_t i = 0; i < table->size(); ++i) {
    if ((*table)[i].processId == ::GetCurrentProcessId() &&
        (*table)[i].handleValue == reinterpret_cast<ULONG_PTR>(nul.get())) {
      type = (*table)[i].objectType;
    }
  }
  size_t files = 0;
  for (size_t i = 0; i < table->size(); ++i) files += (*table)[i].objectType == type ? 1 : 0;
  return files;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::wstring work = argv[1];
  const int runs = std::max(1, _wtoi(argv[2]));
  const std::wstring root = work + L"\\root";
  ::CreateDirectoryW(work.c_str(), nullptr);
  ::CreateDirectoryW(root.c_str(), nullptr);
  Utils::UniqueHandle own(::CreateFileW((root + L"\\locked.dat").c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!own) return 3;
  std::printf("| handles held | file handles in the table | median ms | slowest ms | found |\n");
  std::printf("|---|---|---|---|---|\n");
  for (int a = 3; a < argc; ++a) {
    const long count = std::wcstol(argv[a], nullptr, 10);
    Utils::UniqueHandle holder = StartHolder(work + L"\\held-" + std::to_wstring(count), count);
    if (!holder) return 4;
    const size_t files = FileHandleCount();
    std::vector<double> times;
    size_t found = 0;
    for (int run = 0; run < runs; ++run) {
      std::vector<CLockHolderInfo> holders;
      const double start = NowMs();
      if (!Utils::FindLockHolders(root, holders)) return 5;
      times.push_back(NowMs() - start);
      found = holders.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("| %ld | %zu | %.0f | %.0f | %zu |\n", count, files, times[times.size() / 2],
                times.back(), found);
    std::fflush(stdout);
    ::TerminateProcess(holder.get(), 0);
    ::WaitForSingleObject(holder.get(), 60000);
  }
  return 0;
}
