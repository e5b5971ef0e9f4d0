// Which controls of a window take the keyboard focus, and in what order.
//
// A control joins the focus order when it takes input (CanTakeFocus: buttons
// and options), is enabled, and it and every container above it are visible.
// Controls with a tabindex (1 and above) come first, lowest first; the others
// follow in tree order (the order of the layout file).
#pragma once

#include <vector>

#include "control.h"

namespace Toolkit {

// Whether the control and all its ancestors are visible.
bool IsShownInTree(const CControlUI* control);

// Whether the control can have the focus now.
bool IsFocusable(const CControlUI* control);

// The focusable controls below root (root included) in focus order.
std::vector<CControlUI*> FocusOrder(CControlUI* root);

// Every control below root (root included) in tree order.
std::vector<CControlUI*> TreeOrder(CControlUI* root);

// The enabled, shown control marked default ("default" attribute) that Enter
// presses when no button has the focus; null when there is none.
CControlUI* FindDefaultButton(CControlUI* root);

}  // namespace Toolkit
