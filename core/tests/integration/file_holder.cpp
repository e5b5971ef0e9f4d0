// Test helper: holds the files named on its command line open (creating them
// when missing) until it is ended, and signals the named event given first
// once they are open.
//   tavik_test_file_holder.exe <event name> [file...]
#include <windows.h>

#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  std::vector<HANDLE> files;
  for (int i = 2; i < argc; ++i) {
    HANDLE file = ::CreateFileW(argv[i], GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
    files.push_back(file);
  }
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (ready != nullptr) {
    ::SetEvent(ready);
    ::CloseHandle(ready);
  }
  ::Sleep(INFINITE);
  return 0;
}
