// What the tests of the installer's windows share: an application object, a
// skin folder with layouts written by the test, and a window class that shows
// what the base window does while still being one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base_window.h"
#include "scoped_temp_dir.h"
#include "test_app.h"
#include "window_context.h"

// The test program's application object with a command line.
class UITestApp : public TestApp {
 public:
  explicit UITestApp(const wchar_t* commandLine = L"");
};

// Layouts written by the test, the process's skin source while it lives.
class UITestSkin {
 public:
  UITestSkin();
  void AddLayout(const std::wstring& name, const std::string& xml);

 private:
  ScopedTempDir m_dir;
};

// A base window that counts its close requests and reports its deletion.
class ProbeWindow : public CBaseWindow {
 public:
  ProbeWindow(const std::wstring& layoutName, bool languageSuffix, bool* deleted = nullptr)
      : CBaseWindow(layoutName, languageSuffix, InstallUI::WindowContextOf(*g_app)),
        m_deleted(deleted) {}
  ~ProbeWindow() override {
    if (m_deleted) *m_deleted = true;
  }

  using CBaseWindow::m_closeButton;
  using CBaseWindow::m_lastTimerId;
  using CBaseWindow::m_maxButton;
  using CBaseWindow::m_minButton;
  using CBaseWindow::m_restoreButton;

  int closeRequests = 0;
  int windowInits = 0;

 protected:
  void OnCloseRequest() override {
    ++closeRequests;
    CBaseWindow::OnCloseRequest();
  }
  void OnWindowInit() override { ++windowInits; }

 private:
  bool* m_deleted;
};

// Destroys the window at the end of a test if it is still there (the object
// then deletes itself).
class WindowGuard {
 public:
  explicit WindowGuard(HWND hwnd) : m_hwnd(hwnd) {}
  ~WindowGuard() {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  HWND m_hwnd;
};

RECT WindowRect(HWND hwnd);
SIZE ClientSizeOf(HWND hwnd);
// Removes WM_QUIT messages left in the queue by a close request.
void DiscardQuitMessages();

// A layout in the shape of the installer's windows: a 718 × 538 window whose
// frame is drawn with a transparent background, an unscaled 39,27,39,51
// content padding, caption buttons and one control of each kind.
extern const char kFrameLayout[];
