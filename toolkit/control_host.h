// IControlHost: what a control asks of the window it lives in. Controls hold
// this interface rather than the paint manager itself, so that the controls
// build below the manager that owns and drives them.
#pragma once

#include <windows.h>

#include <string>

#include "gdiplus_headers.h"

namespace Toolkit {

class CControlUI;
struct CImageData;

class IControlHost {
 public:
  // ---- Layout and painting ----
  virtual void Invalidate(const RECT& rc) = 0;
  virtual void NeedUpdate() = 0;
  // Lays the tree out now when it is out of date.
  virtual void EnsureLayout() = 0;

  // ---- Scale, fonts and images ----
  virtual int GetScale() const = 0;
  virtual int Scale(int x) const = 0;
  // The font at the window's scale (id, else the default font, else a
  // built-in one); null only when GDI+ does not run.
  virtual const Gdiplus::Font* GetFont(int id) = 0;
  // The image file at the window's scale; null when missing.
  virtual const CImageData* GetImage(const std::wstring& file) = 0;

  // ---- Events ----
  // Delivers a notification to the window's notifiers, now or (async) from
  // the message queue.
  virtual void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0,
                          LPARAM lParam = 0, bool async = false) = 0;
  // Raises a WinEvent for the control when it is in the accessible tree.
  virtual void NotifyAccessible(DWORD event, const CControlUI* control) = 0;
  // Forgets a control that is being destroyed.
  virtual void ReapObjects(CControlUI* control) = 0;

 protected:
  // Controls never own their host.
  ~IControlHost() = default;
};

}  // namespace Toolkit
