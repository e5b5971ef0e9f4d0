/*
 * Recognises a request for help and delivers the usage text. ShowUsage converts the line ends,
 * chooses between redirected output and the parent's console by the type of the standard output
 * handle, and opens the message box last: the box blocks until it is closed, and by then the
 * written copy is out.
 */
#include "app/usage_request.h"

#include <windows.h>

#include <algorithm>

#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"

namespace Utils {

bool IsUsageRequest(const CTavikApp& app) {
  return app.HasOption(L"?") || app.HasOption(L"h") || app.HasOption(L"help");
}

namespace {

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 32);
  for (wchar_t c : text) {
    // A '\r' goes before each '\n' without a look at what precedes it, so text that already has
    // "\r\n" would get "\r\r\n".
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

// A standard output that a caller redirected (file or pipe); a window program
// started plainly has none, or one the system never opened.
bool IsRedirected(HANDLE output) {
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  // A console handle is a character device, so it gives false and the text takes the console
  // route.
  const DWORD type = ::GetFileType(output);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // 100,000 bytes are offered as 65,536 and then 34,464; done advances by what was really
    // written.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
    if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

void WriteToParentConsole(const std::wstring& text) {
  // Fails when the parent has no console or this process already has one; nothing is written then.
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  {
    // The inner block closes this handle before the console is detached.
    UniqueHandle console(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    if (console) {
      // The shell printed its prompt already: start on a line of our own.
      const std::wstring lines = L"\r\n" + text;
      DWORD written = 0;
      ::WriteConsoleW(console.get(), lines.c_str(), static_cast<DWORD>(lines.size()), &written,
                      nullptr);
    }
  }
  ::FreeConsole();
}

}  // namespace

void ShowUsage(const std::wstring& text) {
  const std::wstring lines = WithCrLf(text);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsRedirected(output)) {
    WriteAll(output, WideToUtf8(lines));
  } else {
    WriteToParentConsole(lines);
  }
  ::MessageBoxW(nullptr, text.c_str(), GetFileName(GetModulePath(), true).c_str(),
                MB_OK | MB_ICONINFORMATION);
}

}  // namespace Utils
