// CPaintManagerUI: one per window. It owns the window's control tree, fonts
// and images, lays the controls out, paints them into a premultiplied 32-bit
// surface and presents it (as a per-pixel-alpha layered window when the layout
// asks for a transparent background), turns mouse messages into control events
// and notifications, and keeps the window's scale percent.
//
// Its static part is the process set-up: the instance handle, the skin source,
// the thread's message loop and message translation.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accessible_host.h"
#include "base/unique_resource.h"
#include "control.h"
#include "control_host.h"
#include "font.h"
#include "gdiplus_headers.h"
#include "image.h"
#include "notify.h"
#include "skin_source.h"

namespace Toolkit {

class CAccessibleClient;

// The message the toolkit sends a window when its scale changes: old scale in
// the low 16 bits of wParam, new scale in the high 16 bits. A window that
// returns 0 is resized by new ÷ old by the toolkit. Registered under the name
// "WM_DUILIB_SETDPI".
UINT SetDpiMessage();

// The controls and the accessible object reach it through their host
// interfaces (control_host.h, accessible_host.h).
class CPaintManagerUI : public IControlHost, public IAccessibleHost {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // ---- Process set-up (set on the main thread before the first window) ----
  static void SetInstance(HINSTANCE instance);
  static HINSTANCE GetInstance();
  // Directory of the instance's module, ending with '\'.
  static std::wstring GetInstancePath();
  // The skin is read from this folder.
  static void SetResourcePath(const std::wstring& folder);
  // The skin is read from a zip archive held in memory. The caller keeps the
  // bytes alive for the rest of the process. False when the archive cannot be
  // opened (the skin source is then unchanged).
  static bool SetResourceZip(const void* data, size_t size);
  // Any other source; null removes it.
  static void SetSkinSource(std::shared_ptr<const ISkinSource> source);
  // A file of the current skin source; false when there is none or the file
  // cannot be read.
  static bool ReadSkinFile(const std::wstring& name, std::string& bytes);
  static std::wstring DescribeSkinSource();

  // The thread's message loop until WM_QUIT: each message is offered to
  // TranslateMessage first.
  static void MessageLoop();
  // Offers a message to the pre-message filters of the toolkit window it is
  // addressed to (or of that window's top-level window). True when consumed.
  static bool TranslateMessage(const MSG* msg);

  // Calls fn for every paint manager that has a window, in creation order.
  static void ForEachManager(const std::function<void(CPaintManagerUI&)>& fn);

  // ---- Window ----
  void Init(HWND window);
  HWND GetPaintWindow() const override { return m_window; }
  // Takes ownership of the tree.
  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const override { return m_root.get(); }
  // The first control of that name in tree order, or null.
  CControlUI* FindControl(const std::wstring& name) const;
  // The deepest visible control at a client point, or null.
  CControlUI* FindControl(POINT pt) override;

  // Window settings of the layout.
  void SetInitSize(int cx, int cy);
  SIZE GetInitSize() const { return m_initSize; }
  void SetLayered(bool layered);
  bool IsLayered() const { return m_layered; }
  // The window's own DPI or scale from its layout; 0 = not fixed.
  void SetLayoutDPI(int dpi) { m_layoutDpi = dpi; }
  void SetLayoutScale(int scale) { m_layoutScale = scale; }

  // ---- Scale ----
  int GetScale() const override { return m_scale; }
  int Scale(int x) const override;
  int ScaleBack(int x) const;
  // Changes the window's scale (DPI d means MulDiv(d, 100, 96)); values of 0
  // or below are ignored. A change reloads fonts and images, re-lays out and
  // sends SetDpiMessage() to the window.
  void SetDPI(int dpi);
  void SetScale(int percent);
  // Applies the first fixed value of: the layout's DPI, the layout's scale,
  // the process's forced DPI, the process's forced scale. False when none is
  // fixed.
  bool ApplyFixedScale();

  // ---- Fonts and images ----
  // A font of the layout. The first font marked default serves controls
  // without a font id; a shared font also serves other windows.
  void AddFont(int id, const CFontDescription& description, bool isDefault, bool shared);
  // The font at the window's scale: id, else the default font, else a
  // built-in one. Null only when GDI+ does not run.
  const Gdiplus::Font* GetFont(int id) override;
  // The image file at the window's scale (best variant); null when missing.
  const CImageData* GetImage(const std::wstring& file) override;

  // ---- Layout and painting ----
  void Invalidate(const RECT& rc) override;
  void Invalidate();
  void NeedUpdate() override;
  void EnsureLayout() override;
  // Paints what is invalid and presents it now.
  void PaintNow();
  // The last painted surface, premultiplied 0xAARRGGBB per pixel, rows top
  // down; false before the first paint.
  bool CopySurface(std::vector<uint32_t>& pixels, SIZE& size) const;

  // ---- Keyboard focus (see focus_order.h) ----
  // The control with the keyboard focus while it can have it, else null.
  CControlUI* GetFocus() const override;
  // Moves the focus (null: no control); controls that cannot take it are
  // ignored. Repaints the focus ring and tells accessibility clients.
  void SetFocus(CControlUI* control) override;
  // Tab (forward) or Shift+Tab: the next or previous control of the focus
  // order, wrapping around. False when no control can take the focus.
  bool MoveFocus(bool forward);
  // Whether the focus ring is drawn: from the first key that moves or uses
  // the focus on, while the window has the keyboard focus.
  bool IsFocusRingShown() const;
  // The area the focus ring of control covers.
  RECT FocusRingRect(const CControlUI* control) const;

  // ---- Accessibility (see accessible.h) ----
  // Raises a WinEvent for control (its child id; the window itself for null)
  // when control is in the accessible tree.
  void NotifyAccessible(DWORD event, const CControlUI* control) override;
  // Presses control from the window's queue (accDoDefaultAction).
  void ActivateLater(CControlUI* control) override;

  // ---- Notifications and filters ----
  void AddNotifier(INotifyUI* notifier);
  void RemoveNotifier(INotifyUI* notifier);
  // Delivers to every notifier now, or (async) from the message queue.
  void SendNotify(CControlUI* sender, const wchar_t* type, WPARAM wParam = 0, LPARAM lParam = 0,
                  bool async = false) override;
  void AddMessageFilter(IMessageFilterUI* filter);
  void RemoveMessageFilter(IMessageFilterUI* filter);
  void AddPreMessageFilter(IMessageFilterUI* filter);
  void RemovePreMessageFilter(IMessageFilterUI* filter);

  // The manager's share of the window procedure; true when it handled the
  // message (result set).
  bool MessageHandler(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Forgets a control that is being destroyed.
  void ReapObjects(CControlUI* control) override;

 private:
  struct Surface {
    Utils::UniqueMemoryDc dc;
    Utils::UniqueGdiObject bitmap;
    std::unique_ptr<Utils::ScopedSelectObject> selection;
    std::unique_ptr<Gdiplus::Bitmap> canvas;
    void* bits = nullptr;
    SIZE size = {0, 0};
  };

  bool EnsureSurface(SIZE size);
  void Paint(HDC target);
  void Present(HDC target, const RECT& dirty);
  void DeliverNotify(TNotifyUI& msg);
  bool PreMessageHandler(const MSG* msg);

  // MessageHandler's parts, one per message family. Each answers as
  // MessageHandler does: true when it handled the message (result set).

  // The window's message filters, in the order they were added.
  bool OfferToMessageFilters(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The manager's own queued work: a pending repaint, a queued notification.
  bool HandleQueuedWork(UINT msg, LRESULT& result);
  // WM_ERASEBKGND, WM_PAINT, WM_SIZE.
  bool HandlePaintMessage(UINT msg, WPARAM wParam, LRESULT& result);

  // ---- Mouse (paint_manager_mouse.cpp) ----
  // Moves, leaves, presses and releases of the left button, lost capture.
  bool HandleMouseMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnMouseMove(POINT pt);
  void OnMouseLeave();
  bool OnButtonDown(POINT pt, WPARAM wParam, LRESULT& result);
  bool OnButtonUp(POINT pt, WPARAM wParam, LRESULT& result);
  void OnCaptureChanged(HWND capture);
  CControlUI* FindEventControl(POINT pt);
  void SetHot(CControlUI* control);

  // ---- Keyboard (paint_manager_focus.cpp) ----
  // Key presses and the window's keyboard focus.
  bool HandleKeyboardMessage(UINT msg, WPARAM wParam, LRESULT& result);
  // Tab, Shift+Tab, Space and Enter; true when the key was used.
  bool HandleKeyDown(WPARAM key);
  bool HandleKeyUp(WPARAM key);
  void PaintFocusRing(Gdiplus::Graphics& graphics);
  void InvalidateFocusRing();

  // ---- Accessibility (paint_manager_accessible.cpp) ----
  // WM_GETOBJECT and WM_DESTROY.
  bool HandleAccessibilityMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A press an accessibility client asked for (ActivateLater).
  bool HandleActivateRequest(UINT msg, WPARAM wParam, LRESULT& result);
  // WM_GETOBJECT for the client area; false for other objects.
  bool AnswerGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void ReleaseAccessible();

  HWND m_window = nullptr;
  DWORD m_threadId = 0;
  std::unique_ptr<CControlUI> m_root;
  SIZE m_initSize = {0, 0};
  bool m_layered = false;
  int m_layoutDpi = 0;
  int m_layoutScale = 0;
  int m_scale = 100;

  std::map<int, CFontDescription> m_fontDescriptions;
  int m_defaultFont = -1;
  std::map<int, std::unique_ptr<Gdiplus::Font>> m_fonts;
  std::map<std::wstring, std::unique_ptr<CImageData>> m_images;

  Surface m_surface;
  RECT m_dirty = {0, 0, 0, 0};
  bool m_repaintPosted = false;
  bool m_needLayout = true;
  bool m_inLayout = false;

  CControlUI* m_hot = nullptr;
  CControlUI* m_pushed = nullptr;
  bool m_trackingMouse = false;
  CControlUI* m_focus = nullptr;
  CControlUI* m_spacePressed = nullptr;  // pushed by Space until it goes up
  bool m_keyboardUsed = false;
  CAccessibleClient* m_accessible = nullptr;  // one reference, made on request

  std::vector<INotifyUI*> m_notifiers;
  std::vector<IMessageFilterUI*> m_messageFilters;
  std::vector<IMessageFilterUI*> m_preMessageFilters;
  std::deque<TNotifyUI> m_asyncNotify;
};

}  // namespace Toolkit
