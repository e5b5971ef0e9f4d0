// A stand-in for a system library, planted beside a program by the tests. When
// a process loads it, it leaves "<its file name>.ran" in the folder named by
// TAVIK_STAND_IN_MARKS (beside itself when that is unset) and refuses to load:
// the mark is the proof that the program took a library from its own folder.
#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// Every export of the stand-in's .def file names this function.
extern "C" void stub() {}

namespace {

std::wstring MarkPath(HINSTANCE self) {
  wchar_t module[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(self, module, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring path(module, length);
  const size_t slash = path.find_last_of(L"\\/");
  const std::wstring fileName = path.substr(slash + 1);
  wchar_t folder[MAX_PATH] = {};
  const DWORD folderLength = ::GetEnvironmentVariableW(L"TAVIK_STAND_IN_MARKS", folder, MAX_PATH);
  if (folderLength > 0 && folderLength < MAX_PATH) {
    return std::wstring(folder, folderLength) + L"\\" + fileName + L".ran";
  }
  return path + L".ran";
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  const std::wstring mark = MarkPath(self);
  if (!mark.empty()) {
    Utils::UniqueHandle file(::CreateFileW(mark.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  return FALSE;
}
