/*
 * Flattens the control tree into a list and picks the focus order and the default button from it.
 * The list includes hidden controls, so visibility is checked separately, up the parent chain.
 */
#include "focus_order.h"

#include <algorithm>
#include <climits>

#include "container.h"

namespace Toolkit {

namespace {

// Puts a container before its children, which gives tree order.
void Collect(CControlUI* control, std::vector<CControlUI*>& out) {
  if (!control) return;
  out.push_back(control);
  if (auto* container = dynamic_cast<CContainerUI*>(control)) {
    for (int i = 0; i < container->GetCount(); ++i) Collect(container->GetItemAt(i), out);
  }
}

}  // namespace

bool IsShownInTree(const CControlUI* control) {
  for (; control; control = control->GetParent()) {
    if (!control->IsVisible()) return false;
  }
  return true;
}

bool IsFocusable(const CControlUI* control) {
  return control && control->CanTakeFocus() && control->IsEnabled() && IsShownInTree(control);
}

std::vector<CControlUI*> TreeOrder(CControlUI* root) {
  std::vector<CControlUI*> all;
  Collect(root, all);
  return all;
}

std::vector<CControlUI*> FocusOrder(CControlUI* root) {
  std::vector<CControlUI*> order;
  for (CControlUI* control : TreeOrder(root)) {
    if (IsFocusable(control)) order.push_back(control);
  }
  // An index of 0 or below ranks last, and the stable sort keeps tree order among equals: indexes
  // 0, 2, 0, 1 come out as fourth, second, first, third.
  auto rank = [](const CControlUI* control) {
    return control->GetTabIndex() > 0 ? control->GetTabIndex() : INT_MAX;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](const CControlUI* a, const CControlUI* b) { return rank(a) < rank(b); });
  return order;
}

// When several controls are marked, the first in tree order wins.
CControlUI* FindDefaultButton(CControlUI* root) {
  for (CControlUI* control : TreeOrder(root)) {
    if (control->IsDefaultButton() && control->IsEnabled() && IsShownInTree(control)) return control;
  }
  return nullptr;
}

}  // namespace Toolkit
