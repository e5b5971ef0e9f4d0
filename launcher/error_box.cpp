#include <windows.h>

#include <string>

#include "format.h"
#include "launcher_app.h"
#include "unique_resource.h"

void ShowErrorBox(DWORD code, const std::wstring& description) {
  std::wstring text;
  wchar_t* systemText = nullptr;
  if (code != 0 &&
      ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       reinterpret_cast<wchar_t*>(&systemText), 0, nullptr) != 0 &&
      systemText != nullptr) {
    Utils::UniqueLocalMem owner(systemText);
    text = Utils::FormatString(L"%s failed, error=%d, %s", description.c_str(),
                               static_cast<int>(code), systemText);
  } else {
    text = description + L" failed unknown error";
  }
  ::MessageBoxW(nullptr, text.c_str(), L"Failed", MB_OK | MB_ICONWARNING);
}
