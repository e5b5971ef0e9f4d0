// The paint manager's accessibility part: answering WM_GETOBJECT with the
// client-area object and raising WinEvents for its controls.
#include "accessible.h"
#include "focus_order.h"
#include "paint_manager.h"

namespace Toolkit {

namespace {

// A press asked for by an accessibility client: wParam is the child id.
const UINT g_activateMessage = ::RegisterWindowMessageW(L"TavikToolkitActivate");

}  // namespace

bool CPaintManagerUI::HandleAccessibilityMessage(UINT msg, WPARAM wParam, LPARAM lParam,
                                                 LRESULT& result) {
  switch (msg) {
    case WM_GETOBJECT:
      return AnswerGetObject(wParam, lParam, result);
    case WM_DESTROY:
      ReleaseAccessible();
      return false;
    default:
      return false;
  }
}

bool CPaintManagerUI::HandleActivateRequest(UINT msg, WPARAM wParam, LRESULT& result) {
  if (msg != g_activateMessage) return false;
  const std::vector<CControlUI*> children = AccessibleChildren(m_root.get());
  if (wParam >= 1 && wParam <= children.size()) {
    CControlUI* control = children[wParam - 1];
    if (control->IsEnabled() && IsShownInTree(control)) control->Activate();
  }
  result = 0;
  return true;
}

bool CPaintManagerUI::AnswerGetObject(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The object id arrives as a 32-bit value in a wider parameter.
  if (static_cast<LONG>(static_cast<DWORD>(lParam)) != OBJID_CLIENT || !m_window) return false;
  if (!m_accessible) m_accessible = new CAccessibleClient(this);
  result = ::LresultFromObject(AccessibleIid(), wParam, static_cast<IAccessible*>(m_accessible));
  return true;
}

void CPaintManagerUI::ReleaseAccessible() {
  if (!m_accessible) return;
  m_accessible->Detach();
  m_accessible->Release();
  m_accessible = nullptr;
}

void CPaintManagerUI::NotifyAccessible(DWORD event, const CControlUI* control) {
  if (!m_window || !m_root) return;
  const LONG id = AccessibleChildId(m_root.get(), control);
  if (control && id == CHILDID_SELF) return;  // not in the accessible tree
  ::NotifyWinEvent(event, m_window, OBJID_CLIENT, id);
}

void CPaintManagerUI::ActivateLater(CControlUI* control) {
  const LONG id = AccessibleChildId(m_root.get(), control);
  if (m_window && id != CHILDID_SELF) ::PostMessageW(m_window, g_activateMessage, id, 0);
}

}  // namespace Toolkit
