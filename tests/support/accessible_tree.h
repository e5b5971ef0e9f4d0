// A window's controls as a screen reader reads them: the MSAA client-area
// object of the window (AccessibleObjectFromWindow, through the system's
// proxy also from another process) and its simple children.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct AccessibleItem {
  long id = 0;
  std::wstring name;
  long role = 0;
  long state = 0;
  std::wstring value;
  std::wstring defaultAction;

  bool Has(long flag) const { return (state & flag) != 0; }
};

// The children of the window's client area in child-id order; empty when
// the window answers no accessible object. Initialises COM for the call.
std::vector<AccessibleItem> ReadAccessibleTree(HWND window);

// The item of that name, or null.
const AccessibleItem* FindAccessible(const std::vector<AccessibleItem>& items,
                                     const std::wstring& name);
