// Benchmark helper: holds count file handles to files in a folder until it is
// ended, then signals the named event.
//   handle_holder.exe <event name> <folder> <count> <distinct files>
// The first <distinct files> handles are files of their own; the rest are
// duplicates of them, since Wine keeps one Unix descriptor per opened file
// in its server, whose limit is the machine's descriptor limit.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  const std::wstring folder = argv[2];
  const long count = std::wcstol(argv[3], nullptr, 10);
  const long distinct = std::wcstol(argv[4], nullptr, 10);
  ::CreateDirectoryW(folder.c_str(), nullptr);
  std::vector<HANDLE> handles;
  handles.reserve(count);
  for (long i = 0; i < count; ++i) {
    HANDLE handle = nullptr;
    if (i < distinct) {
      const std::wstring path = folder + L"\\held-" + std::to_wstring(i) + L".dat";
      handle = ::CreateFileW(path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return 3;
    } else if (!::DuplicateHandle(::GetCurrentProcess(), handles[i % distinct],
                                  ::GetCurrentProcess(), &handle, 0, FALSE,
                                  DUPLICATE_SAME_ACCESS)) {
      return 4;
    }
    handles.push_back(handle);
  }
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  if (ready == nullptr) return 5;
  ::SetEvent(ready);
  ::CloseHandle(ready);
  ::Sleep(INFINITE);
  return 0;
}
