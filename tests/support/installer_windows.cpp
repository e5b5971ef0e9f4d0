#include "installer_windows.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include "base/unique_resource.h"
#include "unix_tool.h"

namespace {

constexpr int kShadowBand = 78;
constexpr int kContentLeft = 39;
constexpr int kContentTop = 27;
constexpr int kContentBottom = 51;
constexpr int kInstallContentWidth = 640;
constexpr int kPromptContentWidth = 420;
constexpr char kXdotool[] = "/usr/bin/xdotool";

int Scaled(int length, int scale) { return ::MulDiv(length, scale, 100); }

}  // namespace

void PostClick(HWND window, POINT screen) {
  POINT pt = screen;
  ::ScreenToClient(window, &pt);
  ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

HWND WaitForProcessWindow(unsigned long processId, const wchar_t* className,
                          unsigned long timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (HWND window = FindProcessWindow(processId, className)) return window;
    if (::GetTickCount64() > end) return nullptr;
    ::Sleep(50);
  }
}

SIZE WindowSize(HWND window) {
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

bool WaitForWindowSize(HWND window, SIZE size, unsigned long timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    const SIZE now = WindowSize(window);
    if (now.cx == size.cx && now.cy == size.cy) {
      // The window lays its controls out again on its own thread after the
      // size change; input sent at once could reach the old layout.
      ::Sleep(500);
      return true;
    }
    if (::GetTickCount64() > end) return false;
    ::Sleep(50);
  }
}

std::wstring WindowTitle(HWND window) {
  wchar_t title[256] = {};
  ::GetWindowTextW(window, title, 256);
  return title;
}

int SkinScale(HWND window, int contentWidth) {
  return ::MulDiv(WindowSize(window).cx - kShadowBand, 100, contentWidth);
}

POINT InstallWindowPoint(HWND window, int contentX, int contentY) {
  const int scale = SkinScale(window, kInstallContentWidth);
  RECT rc = {};
  ::GetWindowRect(window, &rc);
  return POINT{rc.left + kContentLeft + Scaled(contentX, scale),
               rc.top + kContentTop + Scaled(contentY, scale)};
}

POINT PromptButton(HWND box, bool yes) {
  // The buttons sit at the top of the 60-pixel button area at the bottom of
  // the content, 100 × 32, their left edges at 292 ("yes") and 176 ("no").
  const int scale = SkinScale(box, kPromptContentWidth);
  RECT rc = {};
  ::GetWindowRect(box, &rc);
  const int buttonTop = rc.bottom - kContentBottom - Scaled(60, scale);
  return POINT{rc.left + kContentLeft + Scaled(yes ? 342 : 226, scale),
               buttonTop + Scaled(16, scale)};
}

void EndProcessesUnder(const std::wstring& directory) {
  Utils::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return;
  const std::wstring prefix = directory.back() == L'\\' ? directory : directory + L"\\";
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more;
       more = ::Process32NextW(snapshot.get(), &entry)) {
    const std::wstring image = ProcessImagePath(entry.th32ProcessID);
    if (image.size() <= prefix.size() || _wcsnicmp(image.c_str(), prefix.c_str(), prefix.size()) != 0) {
      continue;
    }
    Utils::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
                                              entry.th32ProcessID));
    if (process && ::TerminateProcess(process.get(), 1)) {
      ::WaitForSingleObject(process.get(), 5000);
    }
  }
}

bool XInputAvailable() { return std::filesystem::exists(L"Z:\\usr\\bin\\xdotool"); }

namespace {

// Wine keeps the X window it draws a top-level window in as this property.
constexpr wchar_t kWineXWindowProperty[] = L"__wine_x11_whole_window";

// Whether an X click at screen would reach the window where Windows has put
// it: the X window stands at rect (Wine's screen is the X root's), and X
// finds it under the pointer at screen. The second holds only once the X
// window's shape, which Wine cuts from the drawn pixels of a layered window,
// covers the point. Leaves the pointer at screen.
bool XWindowTakesClickAt(HWND window, const RECT& rect, POINT screen) {
  const auto xWindow = reinterpret_cast<uintptr_t>(::GetPropW(window, kWineXWindowProperty));
  if (xWindow == 0) return false;
  const std::string id = std::to_string(xWindow);
  const std::string xdotool = kXdotool;
  // getwindowgeometry and getmouselocation --shell print X=, Y=, WIDTH=,
  // HEIGHT= and X=, Y=, WINDOW= lines.
  const std::string script =
      "eval $(" + xdotool + " getwindowgeometry --shell " + id + ") && [ $X -eq " +
      std::to_string(rect.left) + " ] && [ $Y -eq " + std::to_string(rect.top) +
      " ] && [ $WIDTH -eq " + std::to_string(rect.right - rect.left) + " ] && [ $HEIGHT -eq " +
      std::to_string(rect.bottom - rect.top) + " ] && " + xdotool + " mousemove " +
      std::to_string(screen.x) + " " + std::to_string(screen.y) + " && eval $(" + xdotool +
      " getmouselocation --shell) && [ $WINDOW -eq " + id + " ]";
  return RunUnixTool({"/bin/sh", "-c", script}) == 0;
}

}  // namespace

// Each input runs to its end before the next one starts: the X server takes
// them in order, and the pointer stands where the click left it.
void XClick(HWND window, POINT screen) {
  // Without a window manager Wine moves, sizes and shapes the X window a
  // while after Windows reports a new place or size (seconds, at times, for a
  // 32-bit program that has just scaled or grown its window), and a click in
  // that time lands on whatever X has there. The click waits for it (at most
  // 10 s), and keeps its place in the window should the window move.
  RECT rect = {};
  ::GetWindowRect(window, &rect);
  const POINT offset = {screen.x - rect.left, screen.y - rect.top};
  POINT at = screen;
  const ULONGLONG end = ::GetTickCount64() + 10000;
  for (;;) {
    ::GetWindowRect(window, &rect);
    at = POINT{rect.left + offset.x, rect.top + offset.y};
    if (XWindowTakesClickAt(window, rect, at)) break;
    if (::GetTickCount64() > end) {
      ADD_FAILURE() << "X did not show the window at " << rect.left << "," << rect.top << "-"
                    << rect.right << "," << rect.bottom << " under " << at.x << "," << at.y;
      break;
    }
    ::Sleep(100);
  }
  const std::optional<int> status =
      RunUnixTool({kXdotool, "mousemove", std::to_string(at.x), std::to_string(at.y), "sleep",
                   "0.2", "click", "1"});
  EXPECT_EQ(status, 0) << "xdotool did not click at " << at.x << "," << at.y;
}

void XKey(const char* keyName) {
  const std::optional<int> status = RunUnixTool({kXdotool, "key", keyName});
  EXPECT_EQ(status, 0) << "xdotool did not press " << keyName;
}

void PostKey(HWND window, UINT virtualKey) {
  const LPARAM scanCode = static_cast<LPARAM>(::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
  ::PostMessageW(window, WM_KEYDOWN, virtualKey, scanCode | 1);
  // Key-up: previous state down, transition state up.
  ::PostMessageW(window, WM_KEYUP, virtualKey, scanCode | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

InstallerWindowCloser::InstallerWindowCloser(const std::wstring& programPath)
    : m_programPath(programPath), m_thread([this] { Watch(); }) {}

InstallerWindowCloser::~InstallerWindowCloser() {
  m_stop = true;
  m_thread.join();
}

void InstallerWindowCloser::Watch() {
  std::vector<HWND> closed;
  while (!m_stop) {
    for (HWND box : ProgramWindows(m_programPath, kPromptClass)) {
      // "no" is "Exit" in the confirmation; a prompt with one button has it
      // on the right.
      PostClick(box, PromptButton(box, false));
      ::Sleep(300);
      if (::IsWindowVisible(box)) PostClick(box, PromptButton(box, true));
    }
    for (HWND window : ProgramWindows(m_programPath, kInstallWindowClass)) {
      if (std::find(closed.begin(), closed.end(), window) != closed.end()) continue;
      closed.push_back(window);
      ::PostMessageW(window, WM_CLOSE, 0, 0);
    }
    ::Sleep(100);
  }
}
