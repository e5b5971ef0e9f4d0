// The built-in sample application shipped as the installer's payload. It
// stands in for a real product so that installs, launches and uninstalls can
// be seen end to end: each start appends one line describing how it was
// started to "launches.txt" in its data folder
// (%APPDATA%\<data folder>\sample-app\), then shows a small window naming
// itself. "--sample_exit_after=<ms>" closes the window on its own.
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// wWinMain records the launch first, then creates the window, arms an optional timer and pumps
// messages until a quit message arrives. The record is built as one wide string from the process's
// state, with its free-form values passed through Escape, and becomes UTF-8 just before it is
// written. A timer tick and a user's close both lead to WM_DESTROY, whose quit message ends the
// loop.
constexpr wchar_t kDataFolder[] = L"TavikShell-ka-qorvane\\sample-app";
constexpr wchar_t kTitle[] = L"Qorvane3.0 sample application";
constexpr UINT_PTR kExitTimer = 1;

std::string ToUtf8(const std::wstring& text) {
  if (text.empty()) return std::string();
  // The explicit length keeps a terminating null out of both calls, so the string gets exactly the
  // measured size: U+00E9 alone gives 2 bytes. A length of 0 is an error to the API, hence the
  // early return for empty text.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
  return out;
}

std::wstring Env(const wchar_t* name) {
  wchar_t buffer[4096] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, 4096);
  if (length == 0) return ::GetLastError() == ERROR_ENVVAR_NOT_FOUND ? L"<unset>" : L"";
  // On success the length excludes the null, so values up to 4095 characters fit. For a longer one
  // the call returns the size it needs, which is above 4096, and the buffer's contents are
  // undefined, so the result is empty.
  return length < 4096 ? std::wstring(buffer, length) : std::wstring();
}

// One JSON-ish line per start; values are escaped so the file stays readable.
std::wstring Escape(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'"' || c == L'\\') out += L'\\';
    out += c;
  }
  return out;
}

void RecordLaunch() {
  const std::wstring folder = Env(L"APPDATA") + L"\\" + kDataFolder;
  ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  wchar_t cwd[MAX_PATH * 4] = {};
  ::GetCurrentDirectoryW(MAX_PATH * 4, cwd);
  wchar_t exe[MAX_PATH * 4] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH * 4);
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  wchar_t time[64];
  swprintf(time, 64, L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay, now.wHour,
           now.wMinute, now.wSecond);
  const std::wstring line = L"{\"pid\": " + std::to_wstring(::GetCurrentProcessId()) +
                            L", \"time\": \"" + time + L"\", \"exe\": \"" + Escape(exe) +
                            L"\", \"cwd\": \"" + Escape(cwd) + L"\", \"NODE_OPTIONS\": \"" +
                            Escape(Env(L"NODE_OPTIONS")) + L"\", \"command_line\": \"" +
                            Escape(::GetCommandLineW()) + L"\"}\r\n";
  const std::wstring path = folder + L"\\launches.txt";
  // Binary mode keeps the line's own \r\n, which text mode would turn into \r\r\n. If the file
  // cannot be opened the record is skipped and the window still appears.
  if (FILE* file = _wfopen(path.c_str(), L"ab")) {
    const std::string utf8 = ToUtf8(line);
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fclose(file);
  }
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kExitTimer) ::DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      RECT client;
      ::GetClientRect(window, &client);
      ::DrawTextW(dc, kTitle, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// Milliseconds given by --sample_exit_after=, or 0 for "stay open".
UINT ExitAfter() {
  const wchar_t* option = std::wcsstr(::GetCommandLineW(), L"--sample_exit_after=");
  // _wtoi stops at the first character that is not a digit, so "--sample_exit_after=1500 --x"
  // gives 1500. A value without digits gives 0, the same as a missing option.
  return option ? static_cast<UINT>(_wtoi(option + wcslen(L"--sample_exit_after="))) : 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  RecordLaunch();
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // A system colour used as a class brush is its index plus 1, which keeps colour 0 distinct from
  // a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"QorvaneSampleApp";
  ::RegisterClassW(&windowClass);
  HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 420, 200, nullptr, nullptr,
                                  instance, nullptr);
  if (window == nullptr) return 1;
  if (const UINT ms = ExitAfter()) ::SetTimer(window, kExitTimer, ms, nullptr);
  ::ShowWindow(window, show);
  MSG message;
  // GetMessageW returns 0 for WM_QUIT but -1 on an error, so a plain non-zero test would keep
  // looping on failure.
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
