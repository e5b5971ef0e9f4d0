// WindowImplBase: a skinned window. On creation it removes the caption style,
// builds its controls from the layout file that GetSkinFile names (a layout
// that cannot be loaded ends the process, see fatal_error.h), sizes itself
// from the layout, calls InitWindow and then raises "windowinit" from the
// message queue. Notifications of its controls reach Notify.
//
// HandleMessage dispatches the messages below to their virtual handlers with
// a handled flag; a handler that leaves the flag set answers the message, one
// that clears it passes the message on to the paint manager and then to the
// default window procedure.
#pragma once

#include <string>

#include "notify.h"
#include "paint_manager.h"
#include "window_wnd.h"

namespace Toolkit {

class WindowImplBase : public CWindowWnd,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
 public:
  WindowImplBase() = default;
  ~WindowImplBase() override = default;

  CPaintManagerUI& GetPaintManager() { return m_pm; }

  // INotifyUI: nothing by default.
  void Notify(TNotifyUI& msg) override;
  // IMessageFilterUI: the pre-translation hook of the message loop; nothing
  // by default.
  LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  // IDialogBuilderCallback: no controls of its own by default.
  CControlUI* CreateControl(const std::wstring& className) override;

 protected:
  // The layout file inside the skin.
  virtual std::wstring GetSkinFile() = 0;
  // Called once the layout is attached and the window sized; centres it.
  virtual void InitWindow();

  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Messages not dispatched below; handled is preset to false.
  virtual LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

  virtual LRESULT OnCreate(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Default: passed on (the window is destroyed).
  virtual LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Default: passed on.
  virtual LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Default: HTCLIENT everywhere.
  virtual LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Default: passed on (the paint manager lays out again).
  virtual LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // The window has no frame: the client area is the whole window.
  virtual LRESULT OnNcCalcSize(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnNcPaint(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnNcActivate(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);

  CPaintManagerUI m_pm;
};

}  // namespace Toolkit
