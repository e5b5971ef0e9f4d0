// A toolkit window for tests: it shows a layout of the current skin, records
// the notifications it receives and is destroyed with the object.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "window_impl_base.h"

class TestWindow : public Toolkit::WindowImplBase {
 public:
  explicit TestWindow(std::wstring layout) : m_layout(std::move(layout)) {}
  ~TestWindow() override {
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
  }

  // Creates the window (hidden unless `visible`) at (x, y).
  HWND Open(bool visible = true, int x = 40, int y = 40) {
    return Create(nullptr, L"toolkit test", WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0),
                  0, x, y, 200, 100);
  }

  void Notify(Toolkit::TNotifyUI& msg) override {
    notifications.emplace_back(msg.sType, msg.pSender);
  }
  size_t Count(const std::wstring& type, Toolkit::CControlUI* sender) const {
    size_t n = 0;
    for (const auto& entry : notifications) {
      if (entry.first == type && entry.second == sender) ++n;
    }
    return n;
  }

  // wParams of the scale-change message received; the answer is `setDpiAnswer`.
  std::vector<WPARAM> scaleMessages;
  LRESULT setDpiAnswer = 0;
  std::vector<std::pair<std::wstring, Toolkit::CControlUI*>> notifications;

 protected:
  std::wstring GetSkinFile() override { return m_layout; }
  const wchar_t* GetWindowClassName() const override { return L"ToolkitTestWindow"; }
  LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM, bool& handled) override {
    if (msg == Toolkit::SetDpiMessage()) {
      scaleMessages.push_back(wParam);
      handled = true;
      return setDpiAnswer;
    }
    handled = false;
    return 0;
  }

 private:
  std::wstring m_layout;
};

// Client size of a window.
inline SIZE ClientSize(HWND hwnd) {
  RECT rc = {};
  ::GetClientRect(hwnd, &rc);
  return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}
