/*
 * Routes window messages to virtual handlers and builds the window's content when WM_CREATE
 * arrives. A message goes to one handler, and only when that declines does it reach the paint
 * manager and then CWindowWnd. The non-client handlers claim their messages, which keeps the
 * system from reserving or drawing a frame. Messages such as WM_NCCALCSIZE arrive before
 * WM_CREATE, so handlers can run while m_pm is not yet bound to the window.
 */
#include "window_impl_base.h"

#include "dialog_builder.h"
#include "fatal_error.h"

namespace Toolkit {

void WindowImplBase::Notify(TNotifyUI&) {}

LRESULT WindowImplBase::MessageHandler(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

CControlUI* WindowImplBase::CreateControl(const std::wstring&) { return nullptr; }

void WindowImplBase::InitWindow() { CenterWindow(); }

LRESULT WindowImplBase::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Preset to true, so an override that never touches the flag answers the message; one that wants
  // default processing must clear it.
  bool handled = true;
  LRESULT result = 0;
  switch (msg) {
    case WM_CREATE:
      result = OnCreate(msg, wParam, lParam, handled);
      break;
    case WM_CLOSE:
      result = OnClose(msg, wParam, lParam, handled);
      break;
    case WM_DESTROY:
      result = OnDestroy(msg, wParam, lParam, handled);
      break;
    case WM_NCHITTEST:
      result = OnNcHitTest(msg, wParam, lParam, handled);
      break;
    case WM_SIZE:
      result = OnSize(msg, wParam, lParam, handled);
      break;
    case WM_NCCALCSIZE:
      result = OnNcCalcSize(msg, wParam, lParam, handled);
      break;
    case WM_NCPAINT:
      result = OnNcPaint(msg, wParam, lParam, handled);
      break;
    case WM_NCACTIVATE:
      result = OnNcActivate(msg, wParam, lParam, handled);
      break;
    default:
      handled = false;
      result = HandleCustomMessage(msg, wParam, lParam, handled);
      break;
  }
  if (handled) return result;
  if (m_pm.MessageHandler(msg, wParam, lParam, result)) return result;
  return CWindowWnd::HandleMessage(msg, wParam, lParam);
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// WindowProc has stored m_hwnd at WM_NCCREATE, so it is valid here. SWP_FRAMECHANGED makes the
// system recalculate the frame, since a style change alone does not take effect on it.
LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  // The window draws its own frame.
  const LONG_PTR style = ::GetWindowLongPtrW(m_hwnd, GWL_STYLE);
  ::SetWindowLongPtrW(m_hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME));
  ::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  m_pm.Init(m_hwnd);
  const std::wstring layout = GetSkinFile();
  std::wstring error;
  CDialogBuilder builder;
  CControlUI* root = builder.Create(layout, this, &m_pm, error);
  if (!root) FatalLayoutError(error);
  m_pm.AttachDialog(root);
  m_pm.AddNotifier(this);
  m_pm.AddPreMessageFilter(this);

  // Unless both dimensions are positive, the window keeps the size passed to Create.
  const SIZE size = m_pm.GetInitSize();
  if (size.cx > 0 && size.cy > 0) {
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, m_pm.Scale(size.cx), m_pm.Scale(size.cy),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Runs after the resize because CenterWindow measures the current window rectangle.
  InitWindow();
  m_pm.SendNotify(nullptr, kNotifyWindowInit, 0, 0, true);
  return 0;
}

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// With HTCLIENT the system starts no move or resize from the mouse; an override can return
// HTCAPTION where the window should be draggable.
LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return HTCLIENT;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

// Leaving the proposed window rectangle unchanged and returning 0 makes all of it client area.
LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM, LPARAM, bool& handled) {
  handled = true;
  // Nothing to draw for the inactive state; TRUE lets activation go on.
  return ::IsIconic(m_hwnd) ? FALSE : TRUE;
}

}  // namespace Toolkit
