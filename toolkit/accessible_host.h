// IAccessibleHost: what the client-area object for screen readers
// (accessible.h) asks of its window. The object holds this interface rather
// than the paint manager, which creates it.
#pragma once

#include <windows.h>

namespace Toolkit {

class CControlUI;

class IAccessibleHost {
 public:
  virtual HWND GetPaintWindow() const = 0;
  // The root of the control tree, or null before a layout is attached.
  virtual CControlUI* GetRoot() const = 0;
  // The control with the keyboard focus, or null.
  virtual CControlUI* GetFocus() const = 0;
  virtual void SetFocus(CControlUI* control) = 0;
  // The deepest visible control at a client point, or null.
  virtual CControlUI* FindControl(POINT pt) = 0;
  // Presses the control from the window's queue.
  virtual void ActivateLater(CControlUI* control) = 0;

 protected:
  // The object never owns its host.
  ~IAccessibleHost() = default;
};

}  // namespace Toolkit
