// Runs one extraction the way the installer does, for the benchmark:
//   extract_bench 7z  ARCHIVE DEST   Extract7z with a report callback
//   extract_bench zip ARCHIVE DEST   Utils::UnzipFile
//   extract_bench noop               starts and ends (the baseline)
// The exit code is 0 on success.
#include <cstdio>
#include <cwchar>

#include "extraction/payload_7z.h"
#include "zip/unzip_file.h"

namespace {

struct Progress {
  int reports = 0;
  int last = 0;
};

void Count(int progress, const char*, void* context) {
  auto* counted = static_cast<Progress*>(context);
  ++counted->reports;
  counted->last = progress;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wcscmp(argv[1], L"noop") == 0) return 0;
  if (argc != 4) {
    std::fwprintf(stderr, L"usage: extract_bench 7z|zip ARCHIVE DEST | noop\n");
    return 2;
  }
  if (std::wcscmp(argv[1], L"7z") == 0) {
    Progress progress;
    const int result = Extract7z(argv[2], argv[3], &Count, 0, 100, &progress);
    std::fwprintf(stdout, L"result %d, %d reports, last %d\n", result, progress.reports,
                  progress.last);
    return result;
  }
  if (std::wcscmp(argv[1], L"zip") == 0) {
    return Utils::UnzipFile(argv[2], argv[3], nullptr, 0, 100) ? 0 : 1;
  }
  return 2;
}
