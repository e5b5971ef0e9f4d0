// The window's controls for screen readers and UI Automation clients: an MSAA
// IAccessible for a window's client area (what WM_GETOBJECT with OBJID_CLIENT
// answers), whose simple children are the controls that have an accessible
// role (CControlUI::GetAccessibleRole), numbered 1, 2, ... in tree order.
//
// A control joins the tree by answering a role; its name is its accessible
// name or else its text, its state comes from the control (visible, enabled,
// checked) and from the paint manager (focus), its value and default action
// from the control. The paint manager raises the events (NotifyWinEvent) for
// focus, state, value and name changes with the same child numbers.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "accessible_host.h"

namespace Toolkit {

class CControlUI;

const IID& AccessibleIid();

// The controls of the tree below root (root included) that have an
// accessible role, in tree order: child id n is element n - 1.
std::vector<CControlUI*> AccessibleChildren(CControlUI* root);

// The child id of control in the tree below root (1-based), or 0
// (CHILDID_SELF) when it has none.
LONG AccessibleChildId(CControlUI* root, const CControlUI* control);

// A new client-area object for the host's window, with one reference for the
// caller. It answers for the window as long as Detach was not called.
class CAccessibleClient : public IAccessible {
 public:
  explicit CAccessibleClient(IAccessibleHost* host);
  // The window is going away: from now on every call answers
  // RPC_E_DISCONNECTED (clients may still hold the object).
  void Detach() { m_host = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch (not supported: clients use the IAccessible methods)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  virtual ~CAccessibleClient() = default;
  // The control of a child id: S_OK with control set, S_OK with null for the
  // window itself, E_INVALIDARG for an unknown id, RPC_E_DISCONNECTED once
  // detached.
  HRESULT Resolve(const VARIANT& child, CControlUI*& control) const;

  LONG m_references = 1;
  IAccessibleHost* m_host;
};

}  // namespace Toolkit
