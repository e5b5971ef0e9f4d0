/*
 * Presents a window's client area to accessibility clients as one IAccessible object whose
 * controls are simple elements, addressed by number rather than by objects of their own. Most
 * queries go through Resolve, which checks that the host still has a window and turns a child id
 * into a control. The ids come from the control tree, walked afresh on each call, so nothing is
 * cached, but an id holds only as long as the tree keeps its shape. Focus changes and presses are
 * passed on to the host.
 */
#include "accessible.h"

#include "control.h"
#include "focus_order.h"

namespace Toolkit {

namespace {

// Empty text gives S_FALSE and a null string, the usual way to say there is nothing to report.
// Otherwise the caller owns the string and frees it.
HRESULT Text(const std::wstring& text, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  *out = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT* out, LONG id) {
  ::VariantInit(out);
  out->vt = VT_I4;
  out->lVal = id;
}

}  // namespace

const IID& AccessibleIid() {
  // Spelled out: with static linking the import library's IID_IAccessible can
  // resolve to a stub instead of the GUID.
  static const IID iid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
  return iid;
}

// The position in this list defines the child ids, so every method that counts or looks up
// children must use it. A control with role 0 is left out and has no id.
std::vector<CControlUI*> AccessibleChildren(CControlUI* root) {
  std::vector<CControlUI*> children;
  for (CControlUI* control : TreeOrder(root)) {
    if (control->GetAccessibleRole() != 0) children.push_back(control);
  }
  return children;
}

// Ids start at 1 because 0 is CHILDID_SELF: the third child has id 3. A null control, or one that
// is not in the list, yields CHILDID_SELF, so callers fall back to the window as a whole.
LONG AccessibleChildId(CControlUI* root, const CControlUI* control) {
  if (!control) return CHILDID_SELF;
  const std::vector<CControlUI*> children = AccessibleChildren(root);
  for (size_t i = 0; i < children.size(); ++i) {
    if (children[i] == control) return static_cast<LONG>(i + 1);
  }
  return CHILDID_SELF;
}

CAccessibleClient::CAccessibleClient(IAccessibleHost* host) : m_host(host) {}

HRESULT CAccessibleClient::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The comparison uses AccessibleIid() for the reason given there. All three interfaces share one
  // pointer, as IAccessible derives from IDispatch and that from IUnknown.
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
      IsEqualIID(riid, AccessibleIid())) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

ULONG CAccessibleClient::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }

ULONG CAccessibleClient::Release() {
  const LONG left = ::InterlockedDecrement(&m_references);
  // The count is kept in a local because members cannot be read once the object is deleted.
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// IAccessible inherits the four IDispatch methods, so they must exist, but calls by name are not
// offered: clients call the interface directly.
HRESULT CAccessibleClient::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return E_NOTIMPL;
}
HRESULT CAccessibleClient::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}
HRESULT CAccessibleClient::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}
HRESULT CAccessibleClient::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                  UINT*) {
  return E_NOTIMPL;
}

// Success with a null control means the window itself, and each caller decides what that means for
// it. With three children, ids 0 to 3 are accepted, 3 gives children[2], and 4 is E_INVALIDARG.
// After success the host and its window are known to exist, so callers use m_host without checking
// again.
HRESULT CAccessibleClient::Resolve(const VARIANT& child, CControlUI*& control) const {
  control = nullptr;
  if (!m_host || !m_host->GetPaintWindow()) return RPC_E_DISCONNECTED;
  if (child.vt != VT_I4) return E_INVALIDARG;
  if (child.lVal == CHILDID_SELF) return S_OK;
  const std::vector<CControlUI*> children = AccessibleChildren(m_host->GetRoot());
  if (child.lVal < 1 || static_cast<size_t>(child.lVal) > children.size()) return E_INVALIDARG;
  control = children[static_cast<size_t>(child.lVal) - 1];
  return S_OK;
}

HRESULT CAccessibleClient::get_accParent(IDispatch** parent) {
  if (!parent) return E_INVALIDARG;
  *parent = nullptr;
  if (!m_host || !m_host->GetPaintWindow()) return RPC_E_DISCONNECTED;
  // The window's own object (its frame) is the parent of its client area.
  return ::AccessibleObjectFromWindow(m_host->GetPaintWindow(), static_cast<DWORD>(OBJID_WINDOW),
                                      IID_IDispatch, reinterpret_cast<void**>(parent));
}

HRESULT CAccessibleClient::get_accChildCount(long* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  if (!m_host || !m_host->GetPaintWindow()) return RPC_E_DISCONNECTED;
  *count = static_cast<long>(AccessibleChildren(m_host->GetRoot()).size());
  return S_OK;
}

HRESULT CAccessibleClient::get_accChild(VARIANT child, IDispatch** dispatch) {
  if (!dispatch) return E_INVALIDARG;
  *dispatch = nullptr;
  CControlUI* control = nullptr;
  // Still resolved first, so that a bad id or a closed window gives an error rather than S_FALSE.
  // S_FALSE with a null object tells the client to keep asking this object with the child id.
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  // Every control is a simple element of this object.
  return S_FALSE;
}

HRESULT CAccessibleClient::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_INVALIDARG;
  *name = nullptr;
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  // The window's name is its title, cut to 255 characters by the buffer.
  if (!control) {
    wchar_t title[256] = {};
    ::GetWindowTextW(m_host->GetPaintWindow(), title, 256);
    return Text(title, name);
  }
  return Text(control->GetAccessibleName(), name);
}

HRESULT CAccessibleClient::get_accValue(VARIANT child, BSTR* value) {
  if (!value) return E_INVALIDARG;
  *value = nullptr;
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  if (!control) return DISP_E_MEMBERNOTFOUND;
  return Text(control->GetAccessibleValue(), value);
}

HRESULT CAccessibleClient::get_accDescription(VARIANT, BSTR* description) {
  if (description) *description = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleClient::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_INVALIDARG;
  ::VariantInit(role);
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  role->vt = VT_I4;
  role->lVal = control ? static_cast<LONG>(control->GetAccessibleRole()) : ROLE_SYSTEM_CLIENT;
  return S_OK;
}

HRESULT CAccessibleClient::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_INVALIDARG;
  ::VariantInit(state);
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  LONG flags = 0;
  const HWND window = m_host->GetPaintWindow();
  if (!control) {
    if (!::IsWindowVisible(window)) flags |= STATE_SYSTEM_INVISIBLE;
    if (!::IsWindowEnabled(window)) flags |= STATE_SYSTEM_UNAVAILABLE;
    flags |= STATE_SYSTEM_FOCUSABLE;
    // The window claims the focus only while none of its controls has it, so the two branches
    // never both report it. The system's GetFocus sees only the calling thread's queue, so these
    // queries have to run on the window's thread.
    if (::GetFocus() == window && !m_host->GetFocus()) flags |= STATE_SYSTEM_FOCUSED;
  } else {
    // The control's own flags are the base and the rest is added from the tree and the host. A
    // shown default button with the focus gains 0x100000 + 0x4 + 0x100 = 0x100104.
    flags = static_cast<LONG>(control->GetAccessibleState());
    if (!IsShownInTree(control)) flags |= STATE_SYSTEM_INVISIBLE;
    if (IsFocusable(control)) flags |= STATE_SYSTEM_FOCUSABLE;
    if (control == m_host->GetFocus() && ::GetFocus() == window) flags |= STATE_SYSTEM_FOCUSED;
    if (control->IsDefaultButton()) flags |= STATE_SYSTEM_DEFAULT;
  }
  state->vt = VT_I4;
  state->lVal = flags;
  return S_OK;
}

HRESULT CAccessibleClient::get_accHelp(VARIANT, BSTR* help) {
  if (help) *help = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleClient::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file) *file = nullptr;
  if (topic) *topic = 0;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleClient::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  if (shortcut) *shortcut = nullptr;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleClient::get_accFocus(VARIANT* child) {
  if (!child) return E_INVALIDARG;
  ::VariantInit(child);
  if (!m_host || !m_host->GetPaintWindow()) return RPC_E_DISCONNECTED;
  if (::GetFocus() != m_host->GetPaintWindow()) return S_FALSE;  // VT_EMPTY: not here
  // A focused control without a role is reported as the window itself.
  SetChild(child, AccessibleChildId(m_host->GetRoot(), m_host->GetFocus()));
  return S_OK;
}

HRESULT CAccessibleClient::get_accSelection(VARIANT* children) {
  if (children) ::VariantInit(children);
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT CAccessibleClient::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_INVALIDARG;
  *action = nullptr;
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  if (!control) return DISP_E_MEMBERNOTFOUND;
  return Text(control->GetAccessibleDefaultAction(), action);
}

HRESULT CAccessibleClient::accSelect(long flags, VARIANT child) {
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  // The flags must be exactly SELFLAG_TAKEFOCUS. Combinations with selection flags are refused,
  // and so is focusing the window as a whole.
  if (flags != SELFLAG_TAKEFOCUS || !control || !IsFocusable(control)) return E_INVALIDARG;
  m_host->SetFocus(control);
  return S_OK;
}

HRESULT CAccessibleClient::accLocation(long* left, long* top, long* width, long* height,
                                       VARIANT child) {
  if (!left || !top || !width || !height) return E_INVALIDARG;
  *left = *top = *width = *height = 0;
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  RECT rc = {};
  const HWND window = m_host->GetPaintWindow();
  if (control) {
    rc = control->GetPos();
  } else {
    ::GetClientRect(window, &rc);
  }
  // Only the corner is converted, as moving to screen coordinates does not change the size. A
  // control at (10, 20, 110, 50) in a client area that starts at (300, 200) gives left 310, top
  // 220, width 100 and height 30.
  POINT corner = {rc.left, rc.top};
  ::ClientToScreen(window, &corner);
  *left = corner.x;
  *top = corner.y;
  *width = rc.right - rc.left;
  *height = rc.bottom - rc.top;
  return S_OK;
}

HRESULT CAccessibleClient::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (!end) return E_INVALIDARG;
  ::VariantInit(end);
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(start, control);
  if (FAILED(hr)) return hr;
  const long count = static_cast<long>(AccessibleChildren(m_host->GetRoot()).size());
  // Resolve has already checked the type and range, so the id can be read directly.
  const long from = start.lVal;
  // Stays 0 for a direction that is not handled, such as up or down, and ends as S_FALSE below.
  // With three children, next from 3 gives 4 and previous from 1 gives 0, both outside the range;
  // the last child of an empty window is 0 as well.
  long to = 0;
  if (direction == NAVDIR_FIRSTCHILD && from == CHILDID_SELF) to = 1;
  if (direction == NAVDIR_LASTCHILD && from == CHILDID_SELF) to = count;
  if (direction == NAVDIR_NEXT && from != CHILDID_SELF) to = from + 1;
  if (direction == NAVDIR_PREVIOUS && from != CHILDID_SELF) to = from - 1;
  if (to < 1 || to > count) return S_FALSE;
  SetChild(end, to);
  return S_OK;
}

HRESULT CAccessibleClient::accHitTest(long x, long y, VARIANT* child) {
  if (!child) return E_INVALIDARG;
  ::VariantInit(child);
  if (!m_host || !m_host->GetPaintWindow()) return RPC_E_DISCONNECTED;
  POINT pt = {x, y};
  ::ScreenToClient(m_host->GetPaintWindow(), &pt);
  RECT client = {};
  ::GetClientRect(m_host->GetPaintWindow(), &client);
  if (!::PtInRect(&client, pt)) return S_FALSE;
  CControlUI* control = m_host->FindControl(pt);
  LONG id = CHILDID_SELF;
  // A control without a role has no id, so the search climbs to the nearest ancestor that has one.
  // If none does, the answer is the window itself.
  for (; control && id == CHILDID_SELF; control = control->GetParent()) {
    id = AccessibleChildId(m_host->GetRoot(), control);
  }
  SetChild(child, id);
  return S_OK;
}

HRESULT CAccessibleClient::accDoDefaultAction(VARIANT child) {
  CControlUI* control = nullptr;
  const HRESULT hr = Resolve(child, control);
  if (FAILED(hr)) return hr;
  // An empty action text marks a control that cannot be pressed, so clients get the same answer as
  // for an element without an action.
  if (!control || control->GetAccessibleDefaultAction().empty()) return DISP_E_MEMBERNOTFOUND;
  // A disabled window (a prompt is open over it) takes no presses, as it
  // takes no input.
  if (!control->IsEnabled() || !IsShownInTree(control) ||
      !::IsWindowEnabled(m_host->GetPaintWindow())) {
    return E_FAIL;
  }
  // Pressed from the window's own queue: the press may open a modal window,
  // which must not run inside the client's call.
  m_host->ActivateLater(control);
  // The press has only been handed to the host at this point, so S_OK does not mean its effects
  // can be seen yet.
  return S_OK;
}

// Names and values are read-only to clients.
HRESULT CAccessibleClient::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT CAccessibleClient::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace Toolkit
