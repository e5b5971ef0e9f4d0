/*
 * Shows a Windows error code as readable text, with a fixed sentence as the fallback.
 */
#include "error_box.h"

#include "base/format.h"
#include "base/unique_resource.h"

void ShowErrorBox(DWORD code, const std::wstring& description) {
  wchar_t* systemText = nullptr;
  // Code 0 is not looked up: the system's text for it reports success, which would contradict
  // "failed".
  const DWORD length =
      code == 0 ? 0
                : ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&systemText), 0, nullptr);
  // The system allocated this buffer; the owner frees it on return, after the text has been
  // copied.
  const Utils::UniqueLocalMem owner(systemText);
  const std::wstring text =
      length != 0 && systemText != nullptr
          ? Utils::FormatString(L"%s failed, error=%d, %s", description.c_str(),
                                static_cast<int>(code), systemText)
          : description + L" failed unknown error";
  ::MessageBoxW(nullptr, text.c_str(), L"Failed", MB_OK | MB_ICONWARNING);
}
