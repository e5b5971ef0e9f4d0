#include "message_box.h"

#include <functional>
#include <memory>
#include <utility>

#include "base/log.h"
#include "label.h"
#include "paint_manager.h"

namespace {

// The one-line reference size of the layout's message (its font and text
// padding): a message of this size keeps the layout's box.
constexpr int kReferenceTextWidth = 368;
constexpr int kReferenceTextHeight = 49;
constexpr int kTextAreaHeight = 500;
// The icon (24) and the space to its left (28) beside the message.
constexpr int kIconBand = 52;

constexpr wchar_t kHiddenBorder[] = L"00000000";
constexpr wchar_t kPathBorderColour[] = L"FFDFE0E3";

void SetBorderColour(Toolkit::CControlUI* control, const wchar_t* text) {
  Toolkit::Colour colour = 0;
  if (control && Toolkit::ParseColour(text, colour)) control->SetBorderColor(colour);
}

// Runs fn on the thread of window: directly when that is this thread, else
// through the base window's run-in-UI message, sent so that it has run when
// this returns.
void RunOnWindowThread(HWND window, const std::function<void()>& fn) {
  if (!::IsWindow(window) || ::GetWindowThreadProcessId(window, nullptr) == ::GetCurrentThreadId()) {
    fn();
    return;
  }
  static const UINT runInUIMessage = ::RegisterWindowMessageW(L"DuiBaseWindowRunInUIThreadMsg");
  auto copy = std::make_unique<std::function<void()>>(fn);
  // The window's handler owns and deletes the copy once it has run it.
  ::SendMessageW(window, runInUIMessage, reinterpret_cast<WPARAM>(copy.release()), 0);
}

void CoverParent(Toolkit::CPaintManagerUI* manager, bool cover) {
  if (!manager) return;
  RunOnWindowThread(manager->GetPaintWindow(), [manager, cover] {
    Toolkit::CControlUI* veil = manager->FindControl(L"cover");
    if (veil) {
      Toolkit::CControlUI* container = manager->FindControl(L"container_panel");
      manager->EnsureLayout();
      if (cover && container) veil->SetFixedHeight(manager->ScaleBack(container->GetHeight()));
      veil->SetVisible(cover);
    }
    SetBorderColour(manager->FindControl(L"path_border"), cover ? kHiddenBorder : kPathBorderColour);
    manager->PaintNow();
  });
}

}  // namespace

CMessageBox::CMessageBox(const std::wstring& layoutName, bool languageSuffix,
                         InstallUI::WindowContext context)
    : CBaseWindow(layoutName.empty() ? L"message_box" : layoutName, languageSuffix,
                  std::move(context)) {}

int CMessageBox::ShowModal(Toolkit::CPaintManagerUI* parentManager, HWND parent, bool topMost) {
  CoverParent(parentManager, true);
  int result = kMessageBoxClosed;
  if (Create(parent, GetWindowClassName(), WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
             topMost ? WS_EX_TOPMOST : 0, 0, 0, 340, 240)) {
    CenterWindow();
    ::SetFocus(m_hwnd);
    m_result = &result;
    m_modal = true;
    CWindowWnd::ShowModal();
    m_modal = false;
    m_result = nullptr;  // the slot lives on this call's stack
  } else {
    LogError(L"CMessageBox::ShowModal, create window failed, error=%d",
             static_cast<int>(::GetLastError()));
  }
  CoverParent(parentManager, false);
  return result;
}

void CMessageBox::InitControls() {
  CBaseWindow::InitControls();

  Toolkit::CControlUI* message = m_pm.FindControl(L"message");
  if (message) {
    if (!m_message.empty()) message->SetText(m_message);
    Toolkit::CControlUI* messageArea = m_pm.FindControl(L"message_area");
    if (messageArea) _FitToMessage(message, messageArea);
  }
  Toolkit::CControlUI* yes = m_pm.FindControl(L"yes");
  Toolkit::CControlUI* no = m_pm.FindControl(L"no");
  if (yes && !m_yesText.empty()) yes->SetText(m_yesText);
  if (no && !m_noText.empty()) no->SetText(m_noText);
  if (m_buttonMode == kMessageBoxYesOnly && no) no->SetVisible(false);
  if (m_buttonMode == kMessageBoxNoOnly && yes) yes->SetVisible(false);
}

void CMessageBox::_FitToMessage(Toolkit::CControlUI* message, Toolkit::CControlUI* messageArea) {
  auto* label = dynamic_cast<Toolkit::CLabelUI*>(message);
  if (!label) return;
  label->SetAutoCalcHeight(true);
  const SIZE area = {m_pm.Scale(kReferenceTextWidth), m_pm.Scale(kTextAreaHeight)};
  const SIZE text = label->EstimateText(area);
  const int width = m_pm.ScaleBack(text.cx);
  const int height = m_pm.ScaleBack(text.cy);
  // The layout is drawn for one line of its message font: 49 pixels with the
  // shipped font; measured, so that a substitute font keeps one line at the
  // layout's size too.
  const std::wstring shown = label->GetText();
  label->SetText(L"X");
  const int oneLine = m_pm.ScaleBack(label->EstimateText(area).cy);
  label->SetText(shown);
  const int referenceHeight = oneLine > 0 ? oneLine : kReferenceTextHeight;
  if (width == kReferenceTextWidth && height == referenceHeight) return;
  RECT window = {};
  ::GetWindowRect(m_hwnd, &window);
  ::MoveWindow(m_hwnd, window.left, window.top,
               window.right - window.left + m_pm.Scale(width - kReferenceTextWidth),
               window.bottom - window.top + m_pm.Scale(height - referenceHeight), TRUE);
  messageArea->SetFixedWidth(width + kIconBand);
  messageArea->SetFixedHeight(height);
}

void CMessageBox::_Answer(int result) {
  if (m_result) *m_result = result;
  ::ShowWindow(m_hwnd, SW_HIDE);
  DestroyLater();
}

void CMessageBox::OnYes() { _Answer(kMessageBoxYes); }

void CMessageBox::OnNo() { _Answer(kMessageBoxNo); }

void CMessageBox::OnCloseRequest() { _Answer(kMessageBoxClosed); }

void CMessageBox::OnDestroyLater() {
  if (m_modal) Close();
}

const wchar_t* CMessageBox::GetWindowClassName() const { return L"DuiMessageBox"; }

void CMessageBox::Notify(Toolkit::TNotifyUI& msg) {
  if (msg.sType == Toolkit::kNotifyClick && msg.pSender) {
    const std::wstring& name = msg.pSender->GetName();
    if (name == L"yes") {
      OnYes();
    } else if (name == L"no") {
      OnNo();
    }
  }
  CBaseWindow::Notify(msg);
}
