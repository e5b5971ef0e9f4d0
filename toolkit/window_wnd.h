// CWindowWnd: a native top-level window bound to an object. The object
// outlives its window; OnFinalMessage runs once the window is gone (a window
// created with new usually deletes itself there).
#pragma once

#include <windows.h>

#include <string>

namespace Toolkit {

class CWindowWnd {
 public:
  CWindowWnd() = default;
  virtual ~CWindowWnd() = default;
  CWindowWnd(const CWindowWnd&) = delete;
  CWindowWnd& operator=(const CWindowWnd&) = delete;

  HWND GetHWND() const { return m_hwnd; }
  operator HWND() const { return m_hwnd; }

  // Registers the window class (once per class name) and creates the window
  // with the given owner, title, styles, position and size. Null on failure.
  HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y, int cx,
              int cy);
  // Centres the window over its visible owner, or on the work area of the
  // monitor nearest to it.
  void CenterWindow();
  void ShowWindow(bool show = true, bool takeFocus = true);
  // Shows the window, disables its owner and runs a message loop until the
  // quit-loop message reaches the window, WM_QUIT arrives (posted again for
  // the outer loop) or the window no longer exists; then enables the owner
  // and gives it the focus. Returns the quit-loop message's wParam (0
  // otherwise).
  UINT ShowModal();
  // Ends a running ShowModal of this window (posts the quit-loop message).
  void Close(UINT result = 0);

  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  // The message registered under "DuiWindowQuitLoopMsg".
  static UINT QuitLoopMessage();

 protected:
  virtual const wchar_t* GetWindowClassName() const = 0;
  virtual UINT GetClassStyle() const { return CS_DBLCLKS; }
  virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // After WM_NCDESTROY, when GetHWND() is already null.
  virtual void OnFinalMessage(HWND hwnd);

  HWND m_hwnd = nullptr;

 private:
  bool RegisterWindowClass();
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
};

}  // namespace Toolkit
