// Notifications, message filters and the layout builder's callback: how a
// window hears from its paint manager and its controls.
#pragma once

#include <windows.h>

#include <string>

namespace Toolkit {

class CControlUI;

// Notification types the toolkit raises.
inline constexpr const wchar_t* kNotifyWindowInit = L"windowinit";
inline constexpr const wchar_t* kNotifyClick = L"click";
inline constexpr const wchar_t* kNotifySelectChanged = L"selectchanged";

struct TNotifyUI {
  std::wstring sType;
  CControlUI* pSender = nullptr;  // null for window-wide notifications
  DWORD dwTimestamp = 0;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Sees a window's messages before its paint manager does. Setting `handled`
// stops the message there and returns the result.
class IMessageFilterUI {
 public:
  virtual ~IMessageFilterUI() = default;
  virtual LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) = 0;
};

// Lets a window supply controls for element names the toolkit does not know.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // A new control for the element name, or null.
  virtual CControlUI* CreateControl(const std::wstring& className) = 0;
};

// Mouse events a paint manager hands to controls.
enum class EventType { MouseEnter, MouseLeave, ButtonDown, ButtonUp, MouseMove };

struct TEventUI {
  EventType type = EventType::MouseMove;
  POINT ptMouse = {0, 0};
  WPARAM wParam = 0;
  // ButtonUp: whether the button went up over the control that went down.
  bool inside = false;
};

}  // namespace Toolkit
