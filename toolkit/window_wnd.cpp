/*
 * Connects a native window to its C++ object and runs modal loops for it. Create passes the object
 * pointer through CreateWindowExW; WindowProc stores it in the window's user data at WM_NCCREATE
 * and from then on forwards messages to the virtual HandleMessage. WM_NCDESTROY cuts the link
 * again. Close and ShowModal cooperate through a registered message that the loop takes from the
 * queue.
 */
#include "window_wnd.h"

#include "paint_manager.h"

namespace Toolkit {

namespace {

const UINT g_quitLoopMessage = ::RegisterWindowMessageW(L"DuiWindowQuitLoopMsg");

// Lookup, registration and creation must all use the same instance, because window classes are
// found by name and module.
HINSTANCE ClassInstance() {
  const HINSTANCE instance = CPaintManagerUI::GetInstance();
  return instance ? instance : ::GetModuleHandleW(nullptr);
}

}  // namespace

UINT CWindowWnd::QuitLoopMessage() { return g_quitLoopMessage; }

bool CWindowWnd::RegisterWindowClass() {
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  // A class already registered under this name is reused, so the first registration's style holds
  // for later windows too.
  if (::GetClassInfoExW(ClassInstance(), GetWindowClassName(), &existing)) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::WindowProc;
  wc.hInstance = ClassInstance();
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x, int y,
                        int cx, int cy) {
  // An object holds one window at a time. The handle returned below is the one WindowProc stored
  // during CreateWindowExW.
  if (m_hwnd || !RegisterWindowClass()) return nullptr;
  ::CreateWindowExW(exStyle, GetWindowClassName(), title ? title : L"", style, x, y, cx, cy, parent,
                    nullptr, ClassInstance(), this);
  return m_hwnd;
}

void CWindowWnd::CenterWindow() {
  if (!::IsWindow(m_hwnd)) return;
  RECT window;
  ::GetWindowRect(m_hwnd, &window);
  RECT area;
  const HWND owner = ::GetWindow(m_hwnd, GW_OWNER);
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
    ::GetWindowRect(owner, &area);
  } else {
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    ::GetMonitorInfoW(::MonitorFromWindow(m_hwnd, MONITOR_DEFAULTTONEAREST), &info);
    area = info.rcWork;
  }
  const int width = window.right - window.left;
  const int height = window.bottom - window.top;
  // Half the spare space goes on each side: an area from 0 to 1920 and a width of 800 give left =
  // 560. A window wider than the area gets a negative offset and overhangs both sides equally.
  const int left = area.left + ((area.right - area.left) - width) / 2;
  const int top = area.top + ((area.bottom - area.top) - height) / 2;
  ::SetWindowPos(m_hwnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindowWnd::ShowWindow(bool show, bool takeFocus) {
  if (!::IsWindow(m_hwnd)) return;
  ::ShowWindow(m_hwnd, show ? (takeFocus ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE) : SW_HIDE);
}

UINT CWindowWnd::ShowModal() {
  if (!::IsWindow(m_hwnd)) return 0;
  // Kept in locals because dispatching a message can destroy the window, which nulls m_hwnd, and
  // OnFinalMessage may delete the object. The loop and the code after it therefore touch no
  // members.
  const HWND window = m_hwnd;
  const HWND owner = ::GetWindow(window, GW_OWNER);
  ::ShowWindow(window, SW_SHOWNORMAL);
  if (owner) ::EnableWindow(owner, FALSE);
  UINT result = 0;
  MSG msg;
  while (::IsWindow(window)) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got == -1) break;
    // Taken here without being dispatched. Ending the loop this way does not destroy or hide the
    // window.
    if (msg.message == g_quitLoopMessage && (msg.hwnd == window || msg.hwnd == nullptr)) {
      result = static_cast<UINT>(msg.wParam);
      break;
    }
    if (!CPaintManagerUI::TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
  if (owner) {
    ::EnableWindow(owner, TRUE);
    ::SetFocus(owner);
  }
  return result;
}

// Posted rather than sent: a sent message would go straight to WindowProc and never be returned by
// GetMessageW in ShowModal.
void CWindowWnd::Close(UINT result) {
  if (::IsWindow(m_hwnd)) ::PostMessageW(m_hwnd, g_quitLoopMessage, result, 0);
}

LRESULT CWindowWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hwnd, msg, wParam, lParam);
}

bool CWindowWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hwnd, msg, wParam, lParam) != FALSE;
}

LRESULT CWindowWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

LRESULT CALLBACK CWindowWnd::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* self = nullptr;
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<CWindowWnd*>(create->lpCreateParams);
    self->m_hwnd = hwnd;
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages that precede WM_NCCREATE, such as WM_GETMINMAXINFO, have no object yet.
  if (!self) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // Handled while m_hwnd is still set, since DefWindowProcW needs it. The result is saved first
    // because OnFinalMessage may delete the object.
    const LRESULT result = self->HandleMessage(msg, wParam, lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->m_hwnd = nullptr;
    self->OnFinalMessage(hwnd);
    return result;
  }
  return self->HandleMessage(msg, wParam, lParam);
}

}  // namespace Toolkit
