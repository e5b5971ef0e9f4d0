/*
 * Reads what a window's client area tells accessibility programs into plain items that can be
 * searched by name. ReadAccessibleTree asks for the direct children by number; TakeText and
 * TakeLong copy each returned value and free it. A property that cannot be read keeps the item's
 * default.
 */
#include "accessible_tree.h"

#include <oleacc.h>

#include "base/unique_resource.h"

namespace {

// IID_IAccessible, spelled out (the static import library's copy can be a stub).
const IID kAccessibleIid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::wstring TakeText(BSTR text) {
  std::wstring result = text ? std::wstring(text, ::SysStringLen(text)) : std::wstring();
  ::SysFreeString(text);
  return result;
}

VARIANT Child(long id) {
  VARIANT child;
  ::VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// A value of another type, such as a role given as text, yields 0 but is still freed.
long TakeLong(VARIANT value) {
  const long result = value.vt == VT_I4 ? value.lVal : 0;
  ::VariantClear(&value);
  return result;
}

}  // namespace

std::vector<AccessibleItem> ReadAccessibleTree(HWND window) {
  // Declared first and so destroyed last, after client has released its object.
  Utils::ComApartment apartment;
  Utils::ComPtr<IAccessible> client;
  std::vector<AccessibleItem> items;
  if (FAILED(::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kAccessibleIid,
                                          client.put_void())) ||
      !client) {
    return items;
  }
  long count = 0;
  if (FAILED(client->get_accChildCount(&count))) return items;
  // Ids start at 1, because 0 means the object itself.
  for (long id = 1; id <= count; ++id) {
    AccessibleItem item;
    item.id = id;
    BSTR text = nullptr;
    VARIANT value;
    if (SUCCEEDED(client->get_accName(Child(id), &text))) item.name = TakeText(text);
    ::VariantInit(&value);
    if (SUCCEEDED(client->get_accRole(Child(id), &value))) item.role = TakeLong(value);
    ::VariantInit(&value);
    if (SUCCEEDED(client->get_accState(Child(id), &value))) item.state = TakeLong(value);
    // TakeText has freed the old string, so the pointer must not be reused.
    text = nullptr;
    if (SUCCEEDED(client->get_accValue(Child(id), &text))) item.value = TakeText(text);
    text = nullptr;
    if (SUCCEEDED(client->get_accDefaultAction(Child(id), &text))) {
      item.defaultAction = TakeText(text);
    }
    items.push_back(item);
  }
  return items;
}

// Returns the first match or null; the pointer is valid only while items is unchanged.
const AccessibleItem* FindAccessible(const std::vector<AccessibleItem>& items,
                                     const std::wstring& name) {
  for (const AccessibleItem& item : items) {
    if (item.name == name) return &item;
  }
  return nullptr;
}
