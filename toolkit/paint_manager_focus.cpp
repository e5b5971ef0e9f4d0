// The paint manager's keyboard part: the focused control, the keys that move
// and use it, and the focus ring.
#include <algorithm>

#include "focus_order.h"
#include "paint_manager.h"
#include "render.h"

namespace Toolkit {

namespace {

// The ring: a gap, then a line, both scaled with the window.
constexpr int kRingGap = 2;
constexpr int kRingWidth = 2;
constexpr Colour kRingColour = 0xFF1F2329;

// The high bit of the key state means down, as of the message being handled rather than the
// present moment.
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

// Filters the stored pointer: a control that has stopped being focusable stays in m_focus but
// reads as no focus here.
CControlUI* CPaintManagerUI::GetFocus() const { return IsFocusable(m_focus) ? m_focus : nullptr; }

// Null clears the focus; a control that cannot take it is ignored and the old focus stays.
void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control && !IsFocusable(control)) return;
  if (control == m_focus) return;
  // InvalidateFocusRing reads m_focus, so it runs before the assignment for the old ring's area
  // and after it for the new one.
  InvalidateFocusRing();
  m_focus = control;
  InvalidateFocusRing();
  if (control) NotifyAccessible(EVENT_OBJECT_FOCUS, control);
}

// Steps through FocusOrder and wraps at both ends: with A, B, C and the focus on C, forward gives
// A. Without a current focus the search finds nothing and the step starts at the first or last
// control.
bool CPaintManagerUI::MoveFocus(bool forward) {
  const std::vector<CControlUI*> order = FocusOrder(m_root.get());
  if (order.empty()) return false;
  const auto current = std::find(order.begin(), order.end(), GetFocus());
  CControlUI* next = nullptr;
  if (current == order.end()) {
    next = forward ? order.front() : order.back();
  } else if (forward) {
    next = (current + 1 == order.end()) ? order.front() : *(current + 1);
  } else {
    next = (current == order.begin()) ? order.back() : *(current - 1);
  }
  SetFocus(next);
  return true;
}

bool CPaintManagerUI::IsFocusRingShown() const {
  return m_keyboardUsed && m_window && ::GetFocus() == m_window && GetFocus() != nullptr;
}

RECT CPaintManagerUI::FocusRingRect(const CControlUI* control) const {
  if (!control) return MakeRect(0, 0, 0, 0);
  const int reach = Scale(kRingGap) + Scale(kRingWidth);
  const RECT& rc = control->GetPos();
  return MakeRect(rc.left - reach, rc.top - reach, rc.right + reach, rc.bottom + reach);
}

void CPaintManagerUI::InvalidateFocusRing() {
  if (m_focus) Invalidate(FocusRingRect(m_focus));
}

void CPaintManagerUI::PaintFocusRing(Gdiplus::Graphics& graphics) {
  if (!IsFocusRingShown()) return;
  const int width = Scale(kRingWidth);
  const RECT ring = FocusRingRect(m_focus);
  const SIZE radius = {Scale(4), Scale(4)};
  // DrawBorder keeps its line inside the rectangle, so the ring fills the outer part of the reach
  // and the gap stays free.
  DrawBorder(graphics, ring, kRingColour, MakeRect(width, width, width, width), radius);
}

bool CPaintManagerUI::HandleKeyboardMessage(UINT msg, WPARAM wParam, LRESULT& result) {
  switch (msg) {
    case WM_KEYDOWN:
      if (!HandleKeyDown(wParam)) return false;
      result = 0;
      return true;
    case WM_KEYUP:
      if (!HandleKeyUp(wParam)) return false;
      result = 0;
      return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateFocusRing();
      return false;
    default:
      return false;
  }
}

bool CPaintManagerUI::HandleKeyDown(WPARAM key) {
  switch (key) {
    case VK_TAB:
      m_keyboardUsed = true;
      if (!MoveFocus(!ShiftDown())) return false;
      // With a single focusable control SetFocus returns early, yet the ring may have just become
      // visible through m_keyboardUsed.
      InvalidateFocusRing();
      return true;
    case VK_SPACE: {
      CControlUI* focus = GetFocus();
      if (!focus) return false;
      m_keyboardUsed = true;
      // A held key repeats WM_KEYDOWN; the repeats are consumed without another ButtonDown.
      if (m_spacePressed != focus) {
        m_spacePressed = focus;
        TEventUI event;
        event.type = EventType::ButtonDown;
        focus->DoEvent(event);
      }
      return true;
    }
    case VK_RETURN: {
      CControlUI* target = GetFocus();
      if (!target) target = FindDefaultButton(m_root.get());
      if (!target) return false;
      m_keyboardUsed = true;
      target->Activate();
      return true;
    }
    default:
      return false;
  }
}

bool CPaintManagerUI::HandleKeyUp(WPARAM key) {
  if (key != VK_SPACE || !m_spacePressed) return false;
  CControlUI* pressed = m_spacePressed;
  // Cleared before the event so that code run by DoEvent finds no press pending.
  m_spacePressed = nullptr;
  TEventUI event;
  event.type = EventType::ButtonUp;
  event.inside = true;
  pressed->DoEvent(event);
  // Only a control that still has the focus is pressed.
  if (pressed == GetFocus()) pressed->Activate();
  return true;
}

}  // namespace Toolkit
