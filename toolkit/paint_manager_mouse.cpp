// The paint manager's mouse part: the control under the mouse (hot), the
// control pressed with the left button (pushed), and the events both get.
#include <windowsx.h>

#include "focus_order.h"
#include "paint_manager.h"

namespace Toolkit {

namespace {

POINT PointFromLParam(LPARAM lParam) {
  // The macros keep the sign: during capture a point left of the window is negative, and -5 read
  // as an unsigned word would be 65531.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return pt;
}

}  // namespace

bool CPaintManagerUI::HandleMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                         LRESULT& result) {
  switch (msg) {
    case WM_MOUSEMOVE:
      OnMouseMove(PointFromLParam(lParam));
      return false;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return false;
    case WM_NCMOUSEMOVE:
      if (!m_pushed) SetHot(nullptr);
      return false;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as its own message and counts as a normal press.
    case WM_LBUTTONDBLCLK:
      return OnButtonDown(PointFromLParam(lParam), wParam, result);
    case WM_LBUTTONUP:
      return OnButtonUp(PointFromLParam(lParam), wParam, result);
    case WM_CAPTURECHANGED:
      OnCaptureChanged(reinterpret_cast<HWND>(lParam));
      return false;
    default:
      return false;
  }
}

void CPaintManagerUI::OnMouseMove(POINT pt) {
  // TrackMouseEvent reports one leave per request, so OnMouseLeave clears the flag and the next
  // move asks again.
  if (!m_trackingMouse) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_window, 0};
    m_trackingMouse = ::TrackMouseEvent(&track) != FALSE;
  }
  // During a press the mouse makes no other control hot; the pushed one gains and loses the state
  // as the mouse crosses its edge.
  if (m_pushed) {
    const bool inside = RectContains(m_pushed->GetPos(), pt);
    SetHot(inside ? m_pushed : nullptr);
  } else {
    SetHot(FindEventControl(pt));
  }
}

void CPaintManagerUI::OnMouseLeave() {
  m_trackingMouse = false;
  if (!m_pushed) SetHot(nullptr);
}

bool CPaintManagerUI::OnButtonDown(POINT pt, WPARAM wParam, LRESULT& result) {
  CControlUI* control = FindEventControl(pt);
  if (!control || !control->IsEnabled()) return false;
  // A pressed control takes the focus, as the system's buttons do.
  if (IsFocusable(control)) SetFocus(control);
  m_pushed = control;
  SetHot(control);
  ::SetCapture(m_window);
  TEventUI event;
  event.type = EventType::ButtonDown;
  event.ptMouse = pt;
  event.wParam = wParam;
  control->DoEvent(event);
  result = 0;
  return true;
}

bool CPaintManagerUI::OnButtonUp(POINT pt, WPARAM wParam, LRESULT& result) {
  if (!m_pushed) return false;
  CControlUI* control = m_pushed;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: OnCaptureChanged would
  // otherwise still find the press and send a ButtonUp of its own.
  m_pushed = nullptr;
  if (::GetCapture() == m_window) ::ReleaseCapture();
  TEventUI event;
  event.type = EventType::ButtonUp;
  event.ptMouse = pt;
  event.wParam = wParam;
  // The hit test decides, not the rectangle: a release over another control lying on top is no
  // click.
  event.inside = FindEventControl(pt) == control;
  control->DoEvent(event);
  SetHot(event.inside ? control : FindEventControl(pt));
  if (event.inside) control->Activate();
  result = 0;
  return true;
}

void CPaintManagerUI::OnCaptureChanged(HWND capture) {
  // The capture went elsewhere: the press ends without a click.
  if (!m_pushed || capture == m_window) return;
  CControlUI* control = m_pushed;
  m_pushed = nullptr;
  TEventUI event;
  event.type = EventType::ButtonUp;
  control->DoEvent(event);
}

// Walks up from the control at the point to the nearest mouse target, so a child that takes no
// mouse events passes them to its parent; null when none qualifies.
CControlUI* CPaintManagerUI::FindEventControl(POINT pt) {
  CControlUI* control = FindControl(pt);
  while (control && !control->IsMouseTarget()) control = control->GetParent();
  return control;
}

// Sends MouseLeave to the old control before MouseEnter to the new one. Some callers have no
// point, so the position is read from the cursor.
void CPaintManagerUI::SetHot(CControlUI* control) {
  if (control == m_hot) return;
  TEventUI event;
  ::GetCursorPos(&event.ptMouse);
  if (m_window) ::ScreenToClient(m_window, &event.ptMouse);
  if (m_hot) {
    event.type = EventType::MouseLeave;
    m_hot->DoEvent(event);
  }
  m_hot = control;
  if (m_hot) {
    event.type = EventType::MouseEnter;
    m_hot->DoEvent(event);
  }
}

}  // namespace Toolkit
