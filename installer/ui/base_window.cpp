/*
 * Gives a toolkit window its closing, scaling, caption buttons, one-shot timers and calls from
 * other threads. HandleMessage gets a message first, hands registered and some standard ones to
 * the handlers here, and passes what they leave unhandled to WindowImplBase. Delayed callables
 * wait in m_pendingTimers until OnTimer runs them; callables from RunInUIThread travel through the
 * message queue as heap pointers. Closing hides the window, then posts its destruction and the
 * quit. OnFinalMessage deletes the object, so an instance must come from new and must not be used
 * after that.
 */
#include "base_window.h"

#include <windowsx.h>

#include <memory>
#include <utility>

#include "base/log.h"
#include "dpi.h"

const UINT g_duilibSetDpiMessage = ::RegisterWindowMessageW(L"WM_DUILIB_SETDPI");

namespace {

constexpr UINT kFirstTimerId = 0x3000;

// WM_DPICHANGED, named here because the build targets Windows 7 headers.
constexpr UINT kDpiChangedMessage = 0x02E0;

// Layout "main" with language "en" gives "main_en.xml" with the suffix and "main.xml" without it.
std::wstring LayoutFileName(const std::wstring& layoutName, bool languageSuffix,
                           const std::wstring& language) {
  std::wstring name = layoutName;
  if (languageSuffix) name += L"_" + language;
  return name + L".xml";
}

}  // namespace

// The layout name reads m_context.language, so m_context must stay declared before
// m_layoutFileName in the class. The constructing thread is recorded as the UI thread, so
// construct the window on the thread that will pump its messages.
CBaseWindow::CBaseWindow(const std::wstring& layoutName, bool languageSuffix,
                         InstallUI::WindowContext context)
    : m_context(std::move(context)),
      m_layoutFileName(LayoutFileName(layoutName, languageSuffix, m_context.language)),
      m_destroyLaterMessage(::RegisterWindowMessageW(L"DuiBaseWindowDestroyLasterMsg")),
      m_runInUIMessage(::RegisterWindowMessageW(L"DuiBaseWindowRunInUIThreadMsg")),
      m_uiThreadId(::GetCurrentThreadId()) {}

CBaseWindow::~CBaseWindow() = default;

void CBaseWindow::CreateMainWindow() {
  Create(nullptr, GetWindowClassName(),
         WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, 0, 0,
         0, 640, 480);
  CenterWindow();
}

// Takes the content size before scaling and compares client areas, since the window rectangle also
// includes the frame. Only the difference is added to the window: a client width of 640 with a
// target of 700 widens a 656 window to 716. The top left corner stays in place.
void CBaseWindow::ResizeContent(int width, int height) {
  if (!::IsWindow(m_hwnd)) return;
  const int targetWidth = m_pm.Scale(width) + kShadowBand;
  const int targetHeight = m_pm.Scale(height) + kShadowBand;
  RECT client;
  ::GetClientRect(m_hwnd, &client);
  const int clientWidth = client.right - client.left;
  const int clientHeight = client.bottom - client.top;
  if (clientWidth == targetWidth && clientHeight == targetHeight) return;
  RECT window;
  ::GetWindowRect(m_hwnd, &window);
  ::MoveWindow(m_hwnd, window.left, window.top,
               (window.right - window.left) + targetWidth - clientWidth,
               (window.bottom - window.top) + targetHeight - clientHeight, TRUE);
}

void CBaseWindow::RunAfter(UINT delayMs, std::function<void()> callable) {
  UINT id = m_lastTimerId + 1;
  // Ids start at kFirstTimerId, and a counter that wraps round to 0 is lifted back to it.
  if (id < kFirstTimerId) id = kFirstTimerId;
  m_lastTimerId = id;
  ::SetTimer(m_hwnd, id, delayMs, nullptr);
  // Storing the callable after SetTimer is in time, because WM_TIMER arrives only once this thread
  // pumps messages again.
  m_pendingTimers[id] = std::move(callable);
}

// The callable goes to the heap because it must outlive this call. If posting fails, the
// unique_ptr still owns it and it is destroyed without being run.
void CBaseWindow::RunInUIThread(std::function<void()> callable) {
  auto copy = std::make_unique<std::function<void()>>(std::move(callable));
  // Without a window the message would become a thread message that nobody runs.
  if (m_hwnd &&
      ::PostMessageW(m_hwnd, m_runInUIMessage, reinterpret_cast<WPARAM>(copy.get()), 0)) {
    copy.release();  // the queue owns it until OnRunInUIThread
  } else {
    LogWarn(L"CBaseWindow::RunInUIThread, PostMessage failed, error=%d",
            static_cast<int>(::GetLastError()));
  }
}

bool CBaseWindow::IsInUIThread() const { return ::GetCurrentThreadId() == m_uiThreadId; }

// Posted rather than destroyed at once, so a handler still running on this object can return
// before OnFinalMessage deletes it.
void CBaseWindow::DestroyLater() { ::PostMessageW(m_hwnd, m_destroyLaterMessage, 0, 0); }

LRESULT CBaseWindow::OnKeyDown(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (wParam == VK_ESCAPE) m_escapeDown = true;
  handled = false;
  return 0;
}

LRESULT CBaseWindow::OnKeyUp(UINT, WPARAM wParam, LPARAM, bool& handled) {
  if (wParam == VK_ESCAPE) {
    // The key-up of an Escape that went down elsewhere (it closed the folder
    // browser, which then handed the focus back) is not a request to close.
    const bool pressedHere = m_escapeDown;
    m_escapeDown = false;
    if (pressedHere) OnCloseRequest();
    // Escape's key-up stops here even when it did not close the window; its key-down still goes on
    // to WindowImplBase.
    handled = true;
    return 0;
  }
  handled = false;
  return 0;
}

LRESULT CBaseWindow::OnTimer(UINT, WPARAM wParam, LPARAM, bool& handled) {
  handled = false;
  const auto found = m_pendingTimers.find(static_cast<UINT>(wParam));
  if (found == m_pendingTimers.end()) return 0;
  // Moved out and erased before the call, so the callable may use RunAfter itself, and a message
  // loop inside it cannot run it twice. KillTimer is needed because a Windows timer repeats until
  // stopped.
  std::function<void()> callable = std::move(found->second);
  m_pendingTimers.erase(found);
  ::KillTimer(m_hwnd, wParam);
  handled = true;
  if (callable) callable();
  return 0;
}

// The suggested rectangle is only logged; the new horizontal DPI goes to the paint manager, and
// resizing is done in OnSetDPI.
LRESULT CBaseWindow::OnDPIChanged(UINT, WPARAM wParam, LPARAM lParam, bool& handled) {
  const int dpiX = LOWORD(wParam);
  const int dpiY = HIWORD(wParam);
  RECT rc = {};
  ::GetWindowRect(m_hwnd, &rc);
  const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
  const RECT s = suggested ? *suggested : RECT{0, 0, 0, 0};
  LogInfo(L"CBaseWindow::OnDPIChanged to %dx%d, rect=(%d,%d)(%dx%d), suggest_rect=(%d,%d)(%dx%d)",
          dpiX, dpiY, static_cast<int>(rc.left), static_cast<int>(rc.top),
          static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top),
          static_cast<int>(s.left), static_cast<int>(s.top), static_cast<int>(s.right - s.left),
          static_cast<int>(s.bottom - s.top));
  m_pm.SetDPI(dpiX);
  handled = true;
  return 0;
}

// wParam holds the old scale in its low word and the new one in its high word. From 100 to 150, a
// content width of 640 becomes 960, with the band added unchanged. An old scale of 0 keeps the
// size, as does a maximized window.
LRESULT CBaseWindow::OnSetDPI(WPARAM wParam, LPARAM) {
  const int oldScale = LOWORD(wParam);
  const int newScale = HIWORD(wParam);
  RECT rc = {};
  ::GetWindowRect(m_hwnd, &rc);
  RECT next = rc;
  if (!::IsZoomed(m_hwnd)) {
    // The content scales; the shadow band around it keeps its width.
    const double ratio = oldScale > 0 ? static_cast<double>(newScale) / oldScale : 1.0;
    const double band = kShadowBand;
    next.right = static_cast<LONG>(rc.left + (rc.right - rc.left - band) * ratio + band);
    next.bottom = static_cast<LONG>(rc.top + (rc.bottom - rc.top - band) * ratio + band);
  }
  LogInfo(
      L"CBaseWindow::OnSetDPI to scale1=%d, scale2=%d, oldrect=(%d,%d)(%dx%d) "
      L"newrect=(%d,%d)(%dx%d)",
      oldScale, newScale, static_cast<int>(rc.left), static_cast<int>(rc.top),
      static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top),
      static_cast<int>(next.left), static_cast<int>(next.top),
      static_cast<int>(next.right - next.left), static_cast<int>(next.bottom - next.top));
  ::SetWindowPos(m_hwnd, nullptr, next.left, next.top, next.right - next.left,
                 next.bottom - next.top, SWP_NOZORDER | SWP_NOACTIVATE);
  return 1;
}

LRESULT CBaseWindow::OnWindowPosChanging(UINT, WPARAM, LPARAM, bool& handled) {
  handled = false;
  return 0;
}

void CBaseWindow::InitControls() {
  m_closeButton = m_pm.FindControl(L"closebtn");
  m_maxButton = m_pm.FindControl(L"maxbtn");
  m_restoreButton = m_pm.FindControl(L"restorebtn");
  m_minButton = m_pm.FindControl(L"minbtn");
  if (!m_context.title.empty()) ::SetWindowTextW(m_hwnd, m_context.title.c_str());
  // The caption buttons are images: screen readers read these names.
  if (m_closeButton && !m_context.closeName.empty()) {
    m_closeButton->SetAccessibleName(m_context.closeName);
  }
  if (m_minButton && !m_context.minimizeName.empty()) {
    m_minButton->SetAccessibleName(m_context.minimizeName);
  }
}

void CBaseWindow::OnWindowInit() {}

void CBaseWindow::OnCloseRequest() {
  ::ShowWindow(m_hwnd, SW_HIDE);
  // Posted before the quit: Windows delivers WM_QUIT only after the posted messages, so the window
  // is destroyed before the loop ends.
  DestroyLater();
  ::PostQuitMessage(0);
}

void CBaseWindow::OnDestroyLater() { ::DestroyWindow(m_hwnd); }

void CBaseWindow::OnRunInUIThread(WPARAM wParam) {
  // Takes back the ownership released in RunInUIThread, so the callable is freed even if it
  // throws.
  std::unique_ptr<std::function<void()>> callable(reinterpret_cast<std::function<void()>*>(wParam));
  if (callable && *callable) (*callable)();
}

const wchar_t* CBaseWindow::GetWindowClassName() const { return L"DuiBaseWindow"; }

std::wstring CBaseWindow::GetSkinFile() { return m_layoutFileName; }

LRESULT CBaseWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Registered message numbers are known only at run time, so they cannot be case labels.
  if (msg == m_destroyLaterMessage) {
    OnDestroyLater();
    return 0;
  }
  if (msg == m_runInUIMessage) {
    OnRunInUIThread(wParam);
    return 0;
  }
  if (msg == g_duilibSetDpiMessage) return OnSetDPI(wParam, lParam);

  // Starts as true; a handler that wants WindowImplBase to see the message as well must set it to
  // false.
  bool handled = true;
  LRESULT result = 0;
  switch (msg) {
    case WM_WINDOWPOSCHANGING:
      result = OnWindowPosChanging(msg, wParam, lParam, handled);
      break;
    case WM_KEYDOWN:
      result = OnKeyDown(msg, wParam, lParam, handled);
      break;
    case WM_KEYUP:
      result = OnKeyUp(msg, wParam, lParam, handled);
      break;
    case WM_TIMER:
      result = OnTimer(msg, wParam, lParam, handled);
      break;
    case kDpiChangedMessage:
      result = OnDPIChanged(msg, wParam, lParam, handled);
      break;
    default:
      handled = false;
      break;
  }
  if (handled) return result;
  return WindowImplBase::HandleMessage(msg, wParam, lParam);
}

void CBaseWindow::InitWindow() {
  WindowImplBase::InitWindow();
  // The monitor's scale applies only when no fixed scale was set and DPI awareness is not turned
  // off.
  if (!m_pm.ApplyFixedScale() && !m_context.dpiAwareOff) {
    m_pm.SetScale(Toolkit::CDPI::GetMonitorScale(m_hwnd));
  }
  InitControls();
}

void CBaseWindow::Notify(Toolkit::TNotifyUI& msg) {
  if (msg.sType == Toolkit::kNotifyWindowInit) OnWindowInit();
  // A button missing from the layout is a null pointer, which a click without a sender would
  // otherwise match.
  if (!msg.pSender) return;
  if (msg.sType != Toolkit::kNotifyClick) return;
  if (msg.pSender == m_closeButton) {
    OnCloseRequest();
  } else if (msg.pSender == m_minButton) {
    ::SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (msg.pSender == m_maxButton) {
    ::SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (msg.pSender == m_restoreButton) {
    ::SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

void CBaseWindow::OnFinalMessage(HWND) { delete this; }

LRESULT CBaseWindow::OnClose(UINT, WPARAM, LPARAM, bool& handled) {
  // Marked handled so that the default processing of WM_CLOSE does not destroy the window at once.
  handled = true;
  OnCloseRequest();
  return 0;
}

LRESULT CBaseWindow::OnDestroy(UINT, WPARAM, LPARAM, bool& handled) {
  // Calls queued for this window that will never run are released here.
  MSG pending;
  while (::PeekMessageW(&pending, m_hwnd, m_runInUIMessage, m_runInUIMessage, PM_REMOVE)) {
    if (pending.message != m_runInUIMessage) {
      // Wine hands out a pending quit message whatever the filter: put it back.
      if (pending.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(pending.wParam));
      break;
    }
    // Freed without being run, as the window is already going away.
    delete reinterpret_cast<std::function<void()>*>(pending.wParam);
  }
  handled = true;
  return 0;
}

LRESULT CBaseWindow::OnNcHitTest(UINT, WPARAM, LPARAM lParam, bool& handled) {
  handled = true;
  // The coordinates are signed: on a monitor left of the primary one x is negative, which LOWORD
  // would turn into a large positive number.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hwnd, &pt);
  Toolkit::CControlUI* control = m_pm.FindControl(pt);
  if (!control) return HTCAPTION;
  const std::wstring className = control->GetClass();
  // Bare layout areas count as caption, so the window can be dragged by them; other controls get
  // their mouse input as client area.
  if (className == L"HorizontalLayoutUI" || className == L"VerticalLayoutUI") return HTCAPTION;
  return HTCLIENT;
}

LRESULT CBaseWindow::OnSize(UINT, WPARAM, LPARAM lParam, bool& handled) {
  LogInfo(L"CBaseWindow::OnSize to %dx%d", static_cast<int>(LOWORD(lParam)),
          static_cast<int>(HIWORD(lParam)));
  handled = false;
  return 0;
}
