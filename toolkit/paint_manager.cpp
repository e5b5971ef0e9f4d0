/*
 * Runs a window's drawing and message handling around three pieces of state: a layout flag, one
 * dirty rectangle and an off-screen surface. Changes call NeedUpdate or Invalidate, which only
 * record work and request a repaint; Paint later lays out, redraws the dirty part and presents it.
 * Init must come first, since without a window handle layout, painting and MessageHandler do
 * nothing. Messages pass the window's filters, then the manager's queued work, then the handler of
 * their family. Fonts and images are cached per window at its scale and dropped when that scale
 * changes. A global list of managers serves message translation and process-wide scaling.
 */
#include "paint_manager.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "dpi.h"
#include "gdiplus_session.h"
#include "log_sink.h"
#include "render.h"

namespace Toolkit {

namespace {

// Registered during static initialisation, before any window exists.
const UINT g_setDpiMessage = ::RegisterWindowMessageW(L"WM_DUILIB_SETDPI");
// The manager's own queued work: a pending repaint of a layered window, and
// notifications delivered from the queue.
const UINT g_repaintMessage = ::RegisterWindowMessageW(L"TavikToolkitRepaint");
const UINT g_notifyMessage = ::RegisterWindowMessageW(L"TavikToolkitNotify");

// Guards g_managers. It is held only to change or copy the list, not while managers or filters are
// called: std::mutex is not recursive, and a callback that creates or destroys a manager would
// lock it again.
std::mutex g_managersMutex;
std::vector<CPaintManagerUI*> g_managers;

std::mutex g_sharedFontsMutex;
std::map<int, CFontDescription> g_sharedFonts;

// Id under which the built-in font is cached.
constexpr int kBuiltInFont = INT_MIN;

// A scale forced on the process (CDPI::SetAllDPI, SetAllScale) reaches every
// window that has a paint manager.
void ScaleEveryManager(int percent) {
  CPaintManagerUI::ForEachManager(
      [percent](CPaintManagerUI& manager) { manager.SetScale(percent); });
}

// An empty side adds nothing. Without these checks a cleared dirty rectangle {0,0,0,0} joined with
// {50,50,60,60} would grow to {0,0,60,60} instead of staying {50,50,60,60}.
RECT UnionRect(const RECT& a, const RECT& b) {
  if (IsRectEmptyOrInverted(a)) return b;
  if (IsRectEmptyOrInverted(b)) return a;
  return MakeRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

}  // namespace

UINT SetDpiMessage() { return g_setDpiMessage; }

CPaintManagerUI::CPaintManagerUI() = default;

CPaintManagerUI::~CPaintManagerUI() {
  {
    std::lock_guard<std::mutex> lock(g_managersMutex);
    g_managers.erase(std::remove(g_managers.begin(), g_managers.end(), this), g_managers.end());
  }
  ReleaseAccessible();
  // Controls reap themselves from this manager while the tree goes.
  m_hot = nullptr;
  m_pushed = nullptr;
  m_focus = nullptr;
  m_spacePressed = nullptr;
  // Done here and not left to member destruction: m_root is declared before m_asyncNotify, so it
  // would be destroyed after that queue, which ReapObjects walks for each control that goes.
  m_root.reset();
}

void CPaintManagerUI::MessageLoop() {
  MSG msg;
  // GetMessageW gives 0 for WM_QUIT and -1 on an error; comparing with > 0 ends the loop on both.
  while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (!TranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}

// The list spans all threads, so only managers of the calling thread are asked. A message to a
// child window also reaches the manager of its top-level window through GA_ROOT. Candidates are
// collected under the lock and called after it is released; the first that consumes the message
// ends the search.
bool CPaintManagerUI::TranslateMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return false;
  const HWND root = ::GetAncestor(msg->hwnd, GA_ROOT);
  const DWORD thread = ::GetCurrentThreadId();
  std::vector<CPaintManagerUI*> candidates;
  {
    std::lock_guard<std::mutex> lock(g_managersMutex);
    for (CPaintManagerUI* manager : g_managers) {
      if (manager->m_threadId == thread &&
          (manager->m_window == msg->hwnd || manager->m_window == root)) {
        candidates.push_back(manager);
      }
    }
  }
  for (CPaintManagerUI* manager : candidates) {
    if (manager->PreMessageHandler(msg)) return true;
  }
  return false;
}

// Only the handled flag counts here; the filter's result is dropped, because a message consumed
// before dispatch has no sender waiting for an answer from this loop.
bool CPaintManagerUI::PreMessageHandler(const MSG* msg) {
  const std::vector<IMessageFilterUI*> filters = m_preMessageFilters;
  for (IMessageFilterUI* filter : filters) {
    bool handled = false;
    filter->MessageHandler(msg->message, msg->wParam, msg->lParam, handled);
    if (handled) return true;
  }
  return false;
}

void CPaintManagerUI::ForEachManager(const std::function<void(CPaintManagerUI&)>& fn) {
  std::vector<CPaintManagerUI*> managers;
  {
    std::lock_guard<std::mutex> lock(g_managersMutex);
    managers = g_managers;
  }
  for (CPaintManagerUI* manager : managers) fn(*manager);
}

void CPaintManagerUI::Init(HWND window) {
  EnsureGdiplus();
  CDPI::SetWindowScaleHandler(&ScaleEveryManager);
  m_window = window;
  m_threadId = ::GetCurrentThreadId();
  std::lock_guard<std::mutex> lock(g_managersMutex);
  // A second Init updates the window and thread but does not list the manager twice, so
  // ForEachManager calls it once.
  if (std::find(g_managers.begin(), g_managers.end(), this) == g_managers.end()) {
    g_managers.push_back(this);
  }
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  // These point into the old tree, which the reset below deletes, so they are cleared first. A
  // null root is refused above and leaves the current tree in place.
  m_hot = nullptr;
  m_pushed = nullptr;
  m_focus = nullptr;
  m_spacePressed = nullptr;
  m_root.reset(root);
  m_root->SetHost(this, nullptr);
  NeedUpdate();
  return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
  return m_root ? m_root->FindControl(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) {
  EnsureLayout();
  return m_root ? m_root->FindControlAt(pt) : nullptr;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
  m_initSize.cx = cx;
  m_initSize.cy = cy;
}

void CPaintManagerUI::SetLayered(bool layered) {
  m_layered = layered;
  if (!m_window) return;
  const LONG_PTR exStyle = ::GetWindowLongPtrW(m_window, GWL_EXSTYLE);
  const LONG_PTR wanted = layered ? (exStyle | WS_EX_LAYERED) : (exStyle & ~WS_EX_LAYERED);
  if (wanted != exStyle) ::SetWindowLongPtrW(m_window, GWL_EXSTYLE, wanted);
  Invalidate();
}

int CPaintManagerUI::Scale(int x) const { return MulDivRound(x, m_scale, 100); }
int CPaintManagerUI::ScaleBack(int x) const { return MulDivRound(x, 100, m_scale); }

void CPaintManagerUI::SetDPI(int dpi) {
  if (dpi <= 0) return;
  SetScale(ScaleFromDpi(dpi));
}

// Pointers handed out by GetFont and GetImage die here, as both caches are emptied; callers must
// fetch them again. The caches go before the message is sent, so a handler that asks for a font
// already gets the new scale.
void CPaintManagerUI::SetScale(int percent) {
  if (percent <= 0 || percent == m_scale) return;
  const int old = m_scale;
  m_scale = percent;
  m_fonts.clear();
  m_images.clear();
  NeedUpdate();
  if (!m_window) return;
  // An answer of 0 leaves the resizing to the code below: going from 100 to 150 percent, a window
  // 800 pixels wide becomes 1200, with its position unchanged. Any other answer leaves the size
  // alone.
  const LRESULT handled = ::SendMessageW(m_window, g_setDpiMessage, MAKEWPARAM(old, percent), 0);
  if (handled == 0 && ::IsWindow(m_window)) {
    RECT rc;
    ::GetWindowRect(m_window, &rc);
    ::SetWindowPos(m_window, nullptr, 0, 0, MulDivRound(RectWidth(rc), percent, old),
                   MulDivRound(RectHeight(rc), percent, old),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// True means that a fixed value exists, even if the window already had that scale and SetScale did
// nothing.
bool CPaintManagerUI::ApplyFixedScale() {
  if (m_layoutDpi > 0) {
    SetDPI(m_layoutDpi);
  } else if (m_layoutScale > 0) {
    SetScale(m_layoutScale);
  } else if (CDPI::GetForcedDPI() > 0) {
    SetDPI(CDPI::GetForcedDPI());
  } else if (CDPI::GetForcedScale() > 0) {
    SetScale(CDPI::GetForcedScale());
  } else {
    return false;
  }
  return true;
}

void CPaintManagerUI::AddFont(int id, const CFontDescription& description, bool isDefault,
                              bool shared) {
  m_fontDescriptions[id] = description;
  // Drops the font built from the previous description, so the next GetFont creates it anew. Only
  // the first default is kept; later ones are added as ordinary fonts.
  m_fonts.erase(id);
  if (isDefault && m_defaultFont < 0) m_defaultFont = id;
  if (shared) {
    std::lock_guard<std::mutex> lock(g_sharedFontsMutex);
    g_sharedFonts[id] = description;
  }
}

// The window's own description wins over a shared one with the same id. An id found in neither is
// replaced by the default's id before the cache lookup: with default 2, asking for an unknown 7
// returns the font cached under 2, not a second copy. Shared descriptions are still turned into
// fonts per window, since scales differ.
const Gdiplus::Font* CPaintManagerUI::GetFont(int id) {
  if (id < 0) id = m_defaultFont;
  CFontDescription description;
  if (m_fontDescriptions.count(id)) {
    description = m_fontDescriptions[id];
  } else {
    std::lock_guard<std::mutex> lock(g_sharedFontsMutex);
    const auto shared = g_sharedFonts.find(id);
    if (shared != g_sharedFonts.end()) {
      description = shared->second;
    } else if (m_fontDescriptions.count(m_defaultFont)) {
      id = m_defaultFont;
      description = m_fontDescriptions[id];
    } else {
      id = kBuiltInFont;
    }
  }
  auto& font = m_fonts[id];
  if (!font) font = CreateScaledFont(description, m_scale);
  return font.get();
}

const CImageData* CPaintManagerUI::GetImage(const std::wstring& file) {
  if (file.empty()) return nullptr;
  const auto found = m_images.find(file);
  if (found != m_images.end()) return found->second.get();
  std::unique_ptr<CImageData> image = LoadSkinImage(file, m_scale);
  if (!image) {
    ToolkitLog(LogLevel::Warning, L"CPaintManagerUI::GetImage, image '%s' cannot be read from %s",
               file.c_str(), DescribeSkinSource().c_str());
  }
  const CImageData* result = image.get();
  // A failed load is stored as null too, so a missing image is logged and tried once per scale and
  // not at every paint.
  m_images[file] = std::move(image);
  return result;
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
  if (!m_window || IsRectEmptyOrInverted(rc)) return;
  // The dirty area is one bounding rectangle, not a region: {0,0,10,10} and {90,90,100,100}
  // together repaint {0,0,100,100}.
  m_dirty = UnionRect(m_dirty, rc);
  if (m_layered) {
    // One posted message covers all changes until it is handled. The flag is set only if posting
    // succeeded, so after a failure the next Invalidate tries again.
    if (!m_repaintPosted && ::PostMessageW(m_window, g_repaintMessage, 0, 0))
      m_repaintPosted = true;
  } else {
    ::InvalidateRect(m_window, &rc, FALSE);
  }
}

void CPaintManagerUI::Invalidate() {
  if (!m_window) return;
  RECT client;
  ::GetClientRect(m_window, &client);
  Invalidate(client);
}

void CPaintManagerUI::NeedUpdate() {
  m_needLayout = true;
  Invalidate();
}

void CPaintManagerUI::EnsureLayout() {
  if (!m_needLayout || m_inLayout || !m_root || !m_window) return;
  m_inLayout = true;
  // Cleared before SetPos so that a NeedUpdate raised during the layout is kept for the next call;
  // m_inLayout stops that call from recursing.
  m_needLayout = false;
  RECT client;
  ::GetClientRect(m_window, &client);
  m_root->SetPos(client);
  m_inLayout = false;
  Invalidate(client);
}

// Builds the new surface completely before touching the old one, so a failure leaves the old one
// usable. The canvas draws straight into the DIB's memory, while the DC shows the same pixels to
// GDI.
bool CPaintManagerUI::EnsureSurface(SIZE size) {
  if (m_surface.canvas && m_surface.size.cx == size.cx && m_surface.size.cy == size.cy) return true;
  Surface fresh;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = size.cx;
  info.bmiHeader.biHeight = -size.cy;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Utils::ScopedWindowDc screen(nullptr);
  fresh.bitmap.reset(
      ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &fresh.bits, nullptr, 0));
  fresh.dc.reset(::CreateCompatibleDC(screen.get()));
  if (!fresh.bitmap || !fresh.dc || !fresh.bits) return false;
  fresh.selection = std::make_unique<Utils::ScopedSelectObject>(fresh.dc.get(), fresh.bitmap.get());
  fresh.canvas = std::make_unique<Gdiplus::Bitmap>(
      size.cx, size.cy, size.cx * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(fresh.bits));
  if (fresh.canvas->GetLastStatus() != Gdiplus::Ok) return false;
  fresh.size = size;
  // The old surface goes first: its selection must be undone before its
  // bitmap and DC are deleted (members are destroyed in reverse order).
  m_surface.canvas.reset();
  m_surface.selection.reset();
  m_surface = std::move(fresh);
  // The new bitmap holds none of the earlier drawing, so the whole area must be painted, whatever
  // was dirty before.
  m_dirty = MakeRect(0, 0, size.cx, size.cy);
  return true;
}

// The order matters: EnsureLayout and EnsureSurface can both enlarge m_dirty, so it is read only
// after them.
void CPaintManagerUI::Paint(HDC target) {
  if (!m_window) return;
  EnsureLayout();
  RECT client;
  ::GetClientRect(m_window, &client);
  const SIZE size = {RectWidth(client), RectHeight(client)};
  if (size.cx <= 0 || size.cy <= 0 || !EnsureSurface(size)) return;
  RECT dirty;
  if (!::IntersectRect(&dirty, &m_dirty, &client)) return;
  // Cleared before drawing, so an Invalidate made by a control while it paints is kept for the
  // next paint.
  m_dirty = MakeRect(0, 0, 0, 0);
  {
    Gdiplus::Graphics graphics(m_surface.canvas.get());
    PrepareGraphics(graphics);
    graphics.SetClip(Gdiplus::Rect(dirty.left, dirty.top, RectWidth(dirty), RectHeight(dirty)));
    // Source copy replaces the old pixels. Blending a fully transparent brush over them would
    // change nothing, and a layered window would keep its previous picture.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    Gdiplus::SolidBrush clear(m_layered ? Gdiplus::Color(0, 0, 0, 0)
                                        : Gdiplus::Color(255, 255, 255, 255));
    graphics.FillRectangle(
        &clear, Gdiplus::Rect(dirty.left, dirty.top, RectWidth(dirty), RectHeight(dirty)));
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    if (m_root) m_root->DoPaint(graphics, dirty);
    PaintFocusRing(graphics);
    // GDI+ must finish writing before Present reads the same pixels through the GDI DC.
    graphics.Flush(Gdiplus::FlushIntentionSync);
  }
  Present(target, dirty);
}

void CPaintManagerUI::Present(HDC target, const RECT& dirty) {
  if (m_layered) {
    // A layered window gets the whole surface each time, so dirty is not used here. Constant alpha
    // 255 leaves the transparency to the pixels, and the null position keeps the window where it
    // is.
    Utils::ScopedWindowDc screen(nullptr);
    POINT source = {0, 0};
    SIZE size = m_surface.size;
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(m_window, screen.get(), nullptr, &size, m_surface.dc.get(), &source, 0,
                          &blend, ULW_ALPHA);
  } else if (target) {
    ::BitBlt(target, dirty.left, dirty.top, RectWidth(dirty), RectHeight(dirty), m_surface.dc.get(),
             dirty.left, dirty.top, SRCCOPY);
  }
}

void CPaintManagerUI::PaintNow() {
  if (!m_window) return;
  if (m_layered) {
    Paint(nullptr);
  } else {
    ::UpdateWindow(m_window);
  }
}

bool CPaintManagerUI::CopySurface(std::vector<uint32_t>& pixels, SIZE& size) const {
  if (!m_surface.bits) return false;
  ::GdiFlush();
  size = m_surface.size;
  pixels.resize(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
  std::memcpy(pixels.data(), m_surface.bits, pixels.size() * sizeof(uint32_t));
  return true;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  if (notifier &&
      std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) {
    m_notifiers.push_back(notifier);
  }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier),
                    m_notifiers.end());
}

// Async posts one message per queued notification, and each message delivers one, in order.
// Without a window there is no queue to post to, so an async call is delivered at once.
void CPaintManagerUI::SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam,
                                 LPARAM lParam, bool async) {
  TNotifyUI msg;
  msg.sType = type ? type : L"";
  msg.pSender = sender;
  msg.dwTimestamp = ::GetTickCount();
  ::GetCursorPos(&msg.ptMouse);
  if (m_window) ::ScreenToClient(m_window, &msg.ptMouse);
  msg.wParam = wParam;
  msg.lParam = lParam;
  if (async && m_window) {
    m_asyncNotify.push_back(msg);
    ::PostMessageW(m_window, g_notifyMessage, 0, 0);
    return;
  }
  DeliverNotify(msg);
}

void CPaintManagerUI::DeliverNotify(TNotifyUI& msg) {
  // A notifier may end the window; work on a copy of the list.
  const std::vector<INotifyUI*> notifiers = m_notifiers;
  // All notifiers get the same object, so a change one makes is seen by the next.
  for (INotifyUI* notifier : notifiers) notifier->Notify(msg);
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  // Duplicates are not checked, unlike in AddNotifier: a filter added twice is called twice, and
  // one removal takes out both entries.
  if (filter) m_messageFilters.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  m_messageFilters.erase(std::remove(m_messageFilters.begin(), m_messageFilters.end(), filter),
                         m_messageFilters.end());
}

void CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
  if (filter) m_preMessageFilters.push_back(filter);
}

void CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
  m_preMessageFilters.erase(
      std::remove(m_preMessageFilters.begin(), m_preMessageFilters.end(), filter),
      m_preMessageFilters.end());
}

bool CPaintManagerUI::MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (!m_window) return false;
  if (OfferToMessageFilters(msg, wParam, lParam, result)) return true;
  // Registered messages get their numbers at run time and cannot be case labels, so they are
  // tested before the switch.
  if (HandleQueuedWork(msg, result) || HandleActivateRequest(msg, wParam, result)) return true;
  switch (msg) {
    case WM_ERASEBKGND:
    case WM_PAINT:
    case WM_SIZE:
      return HandlePaintMessage(msg, wParam, result);
    case WM_MOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCMOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      return HandleMouseMessage(msg, wParam, lParam, result);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return HandleKeyboardMessage(msg, wParam, result);
    case WM_GETOBJECT:
    case WM_DESTROY:
      return HandleAccessibilityMessage(msg, wParam, lParam, result);
    default:
      return false;
  }
}

bool CPaintManagerUI::OfferToMessageFilters(UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& result) {
  // A filter may end the window; work on a copy of the list.
  const std::vector<IMessageFilterUI*> filters = m_messageFilters;
  for (IMessageFilterUI* filter : filters) {
    bool handled = false;
    const LRESULT filtered = filter->MessageHandler(msg, wParam, lParam, handled);
    if (handled) {
      result = filtered;
      return true;
    }
  }
  return false;
}

bool CPaintManagerUI::HandleQueuedWork(UINT msg, LRESULT& result) {
  if (msg == g_repaintMessage) {
    // Reset before painting, so an Invalidate during Paint can post a new repaint.
    m_repaintPosted = false;
    Paint(nullptr);
  } else if (msg == g_notifyMessage) {
    if (!m_asyncNotify.empty()) {
      TNotifyUI notify = m_asyncNotify.front();
      // Taken off the queue before delivery, so a notifier that runs its own message loop does not
      // get it again.
      m_asyncNotify.pop_front();
      DeliverNotify(notify);
    }
  } else {
    return false;
  }
  result = 0;
  return true;
}

bool CPaintManagerUI::HandlePaintMessage(UINT msg, WPARAM wParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims the erase without drawing; Paint fills the background itself, which avoids a flash.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = ::BeginPaint(m_window, &ps);
      // Windows may ask for areas nobody invalidated here, such as a part just uncovered, so its
      // rectangle joins the dirty one.
      m_dirty = UnionRect(m_dirty, ps.rcPaint);
      Paint(m_layered ? nullptr : dc);
      ::EndPaint(m_window, &ps);
      result = 0;
      return true;
    }
    case WM_SIZE:
      // A minimized window has an empty client area, and laying out in it would squeeze the
      // controls to nothing. False is returned in either case, so the window still sees WM_SIZE.
      if (wParam != SIZE_MINIMIZED) {
        m_needLayout = true;
        EnsureLayout();
        Invalidate();
      }
      return false;
    default:
      return false;
  }
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (m_hot == control) m_hot = nullptr;
  if (m_pushed == control) m_pushed = nullptr;
  if (m_focus == control) m_focus = nullptr;
  if (m_spacePressed == control) m_spacePressed = nullptr;
  // Queued notifications of the control are still delivered, but with a null sender, so notifiers
  // must check pSender.
  for (TNotifyUI& notify : m_asyncNotify) {
    if (notify.pSender == control) notify.pSender = nullptr;
  }
}

}  // namespace Toolkit
