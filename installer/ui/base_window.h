// CBaseWindow: the base of the installer's windows (the install window and the
// message box). On top of the toolkit's window it chooses the layout file by
// language, drags the borderless window by its empty areas and plain layouts,
// routes Escape (pressed in this window) and WM_CLOSE through one overridable
// close request, keeps the
// drawn shadow band (78 pixels: 39 + 39 across, 27 + 51 down) at a fixed width
// when the scale changes, and offers one-shot timers, calls marshalled to the
// window's thread and deferred destruction.
//
// Objects are created with new and delete themselves once their native window
// is gone. Only RunInUIThread and IsInUIThread may be called from other
// threads.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "window_context.h"
#include "window_impl_base.h"

// Width and height of the transparent shadow band around the content.
constexpr int kShadowBand = 78;

// The message the toolkit sends when a window's scale changes, registered
// under "WM_DUILIB_SETDPI" while the program starts.
extern const UINT g_duilibSetDpiMessage;

class CBaseWindow : public Toolkit::WindowImplBase {
 public:
  // Layout file = layoutName, then "_" and the context's language when
  // languageSuffix is set, then ".xml". Records the calling thread as the UI
  // thread. Does not create the native window.
  CBaseWindow(const std::wstring& layoutName, bool languageSuffix,
              InstallUI::WindowContext context);
  ~CBaseWindow() override;

  // A top-level window (WS_POPUP, WS_VISIBLE, WS_CLIPSIBLINGS,
  // WS_CLIPCHILDREN, WS_CAPTION, WS_SYSMENU) at (0, 0), 640 × 480, centred;
  // the toolkit then removes the caption and takes the size from the layout.
  void CreateMainWindow();

  // Sizes the window so that its client area is Scale(width) + 78 by
  // Scale(height) + 78 (the shadow band is not scaled), keeping its top-left
  // corner; nothing happens when it already has that size. UI thread only.
  void ResizeContent(int width, int height);

  // Runs callable once on the UI thread, no earlier than delayMs later.
  // Identifiers start at 0x3001. UI thread only.
  void RunAfter(UINT delayMs, std::function<void()> callable);

  // Queues callable for the UI thread; calls from one thread run in the order
  // they were queued. Always goes through the queue, also from the UI thread.
  void RunInUIThread(std::function<void()> callable);

  bool IsInUIThread() const;

  // Posts the destroy-later message to the window.
  void DestroyLater();

  const std::wstring& GetLayoutFileName() const { return m_layoutFileName; }
  const InstallUI::WindowContext& Context() const { return m_context; }

 protected:
  // Operations added by this class.
  virtual LRESULT OnKeyDown(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnKeyUp(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnTimer(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnDPIChanged(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  virtual LRESULT OnSetDPI(WPARAM wParam, LPARAM lParam);
  virtual LRESULT OnWindowPosChanging(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  // Finds the caption buttons; subclasses call it first, then find their own
  // controls.
  virtual void InitControls();
  virtual void OnWindowInit();
  // Hides the window, posts the destroy-later message and then the quit
  // message (exit code 0).
  virtual void OnCloseRequest();
  virtual void OnDestroyLater();
  virtual void OnRunInUIThread(WPARAM wParam);

  // Toolkit operations.
  const wchar_t* GetWindowClassName() const override;
  std::wstring GetSkinFile() override;
  LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void InitWindow() override;
  void Notify(Toolkit::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hwnd) override;
  LRESULT OnClose(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnDestroy(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnNcHitTest(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;
  LRESULT OnSize(UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override;

  Toolkit::CControlUI* m_closeButton = nullptr;
  Toolkit::CControlUI* m_maxButton = nullptr;
  Toolkit::CControlUI* m_restoreButton = nullptr;
  Toolkit::CControlUI* m_minButton = nullptr;
  InstallUI::WindowContext m_context;
  std::wstring m_layoutFileName;
  UINT m_destroyLaterMessage = 0;
  UINT m_runInUIMessage = 0;
  DWORD m_uiThreadId = 0;
  std::map<UINT, std::function<void()>> m_pendingTimers;
  UINT m_lastTimerId = 0x3000;
  // Escape went down in this window; only its own key-up is a close request.
  bool m_escapeDown = false;
};
