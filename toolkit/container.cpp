/*
 * Containers own their child controls and place, find and paint them. The order of the child list
 * matters: layouts place children in that order, painting runs forward so later children end up on
 * top, and hit testing runs backward to meet the topmost first. A plain container positions only
 * its floating children, while the vertical and horizontal layouts share one routine that works
 * along either axis. Rectangles, host and parent pointers are all passed down from parent to
 * child.
 */
#include "container.h"

#include <algorithm>

namespace Toolkit {

std::wstring CContainerUI::GetClass() const { return L"ContainerUI"; }

// The child takes over the container's host, which may still be null; a tree built before it is
// attached gets its host later through SetHost.
bool CContainerUI::Add(CControlUI* control) {
  if (!control) return false;
  m_items.emplace_back(control);
  control->SetHost(m_host, this);
  NeedUpdate();
  return true;
}

// The range check comes before the cast, since a negative index would turn into a huge size_t. The
// container keeps ownership of the result.
CControlUI* CContainerUI::GetItemAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

void CContainerUI::SetHost(IControlHost* host, CControlUI* parent) {
  CControlUI::SetHost(host, parent);
  for (auto& item : m_items) item->SetHost(host, this);
}

// Searches depth first with the container itself ahead of its children, so among duplicate names
// the first in tree order wins.
CControlUI* CContainerUI::FindControl(const std::wstring& name) {
  if (CControlUI* self = CControlUI::FindControl(name)) return self;
  for (auto& item : m_items) {
    if (CControlUI* found = item->FindControl(name)) return found;
  }
  return nullptr;
}

// A point outside the container is rejected before the children are asked, which matches the
// clipping in DoPaint: a child's overhang can be neither seen nor hit.
CControlUI* CContainerUI::FindControlAt(POINT pt) {
  if (!m_visible || !RectContains(m_rcItem, pt)) return nullptr;
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (CControlUI* found = (*it)->FindControlAt(pt)) return found;
  }
  return this;
}

void CContainerUI::SetPos(const RECT& rc) {
  CControlUI::SetPos(rc);
  // Runs even when the base SetPos returned early for an unchanged rectangle, so a float's new pos
  // or size still takes effect.
  for (auto& item : m_items) {
    if (item->IsVisible() && item->IsFloat()) PlaceFloat(*item, rc);
  }
}

// Fixed lengths win over the size given by pos. At a scale of 1.5, pos 10,10,110,40 in a container
// whose left is 100 gives left 115 and, without a fixed width, right 115 + 150 = 265.
void CContainerUI::PlaceFloat(CControlUI& child, const RECT& rc) {
  const RECT& pos = child.GetFloatPos();
  const int width = child.GetFixedWidth() > 0 ? child.GetFixedWidth() : pos.right - pos.left;
  const int height = child.GetFixedHeight() > 0 ? child.GetFixedHeight() : pos.bottom - pos.top;
  const int left = rc.left + Scale(pos.left);
  const int top = rc.top + Scale(pos.top);
  child.SetPos(
      MakeRect(left, top, left + Scale(std::max(0, width)), top + Scale(std::max(0, height))));
}

// Works in two passes: the first measures every child and adds up the used length, the second
// places them. Flexible children can be sized only once all the fixed lengths and paddings are
// known.
void CContainerUI::LayoutChildren(const RECT& rc, bool vertical) {
  const int length = vertical ? RectHeight(rc) : RectWidth(rc);
  const int breadth = vertical ? RectWidth(rc) : RectHeight(rc);

  struct Slot {
    CControlUI* control;
    RECT padding;
    int along;  // 0: flexible
    int across;
  };
  std::vector<Slot> slots;
  int used = 0;
  int flexible = 0;
  for (auto& item : m_items) {
    if (!item->IsVisible()) continue;
    if (item->IsFloat()) {
      PlaceFloat(*item, rc);
      continue;
    }
    Slot slot{item.get(), item->GetScaledPadding(), 0, 0};
    const int paddingAcross =
        vertical ? slot.padding.left + slot.padding.right : slot.padding.top + slot.padding.bottom;
    SIZE available;
    // Across the axis the child is offered the breadth less its padding; along the axis it is
    // offered the full length, not what earlier siblings left.
    available.cx = vertical ? std::max(0, breadth - paddingAcross) : length;
    available.cy = vertical ? length : std::max(0, breadth - paddingAcross);
    const SIZE wanted = item->EstimateSize(available);
    slot.along = vertical ? wanted.cy : wanted.cx;
    slot.across = vertical ? wanted.cx : wanted.cy;
    if (slot.across <= 0) slot.across = std::max(0, breadth - paddingAcross);
    used +=
        vertical ? slot.padding.top + slot.padding.bottom : slot.padding.left + slot.padding.right;
    if (slot.along > 0) {
      used += slot.along;
    } else {
      ++flexible;
    }
    slots.push_back(slot);
  }

  // Flexible children share the free room equally; the last one also takes
  // the pixels the division leaves over.
  const int free = std::max(0, length - used);
  // With length 150, one fixed child of 50 and three flexible ones without padding, 100 is free:
  // share 33, leftover 1, giving 33, 33 and 34. When the fixed children fill the length, flexible
  // ones get 0.
  const int share = flexible > 0 ? free / flexible : 0;
  const int leftover = flexible > 0 ? free - share * flexible : 0;
  int flexibleSeen = 0;

  int cursor = vertical ? rc.top : rc.left;
  for (Slot& slot : slots) {
    int along = slot.along;
    if (along <= 0) {
      along = share;
      if (++flexibleSeen == flexible) along += leftover;
    }
    RECT pos;
    if (vertical) {
      cursor += slot.padding.top;
      pos = MakeRect(rc.left + slot.padding.left, cursor, rc.left + slot.padding.left + slot.across,
                     cursor + along);
      cursor += along + slot.padding.bottom;
    } else {
      cursor += slot.padding.left;
      pos = MakeRect(cursor, rc.top + slot.padding.top, cursor + along,
                     rc.top + slot.padding.top + slot.across);
      cursor += along + slot.padding.right;
    }
    slot.control->SetPos(pos);
  }
}

void CContainerUI::DoPaint(Gdiplus::Graphics& graphics, const RECT& dirty) {
  if (!m_visible || !RectsIntersect(m_rcItem, dirty)) return;
  CControlUI::DoPaint(graphics, dirty);
  if (m_items.empty()) return;
  Gdiplus::Region previous;
  graphics.GetClip(&previous);
  // Intersecting, rather than replacing, keeps the clip of outer containers in force. The saved
  // region must be put back afterwards, or siblings painted later would be cut to this rectangle.
  graphics.IntersectClip(
      Gdiplus::Rect(m_rcItem.left, m_rcItem.top, RectWidth(m_rcItem), RectHeight(m_rcItem)));
  RECT clipped;
  ::IntersectRect(&clipped, &dirty, &m_rcItem);
  for (auto& item : m_items) item->DoPaint(graphics, clipped);
  graphics.SetClip(&previous);
}

std::wstring CVerticalLayoutUI::GetClass() const { return L"VerticalLayoutUI"; }

void CVerticalLayoutUI::SetPos(const RECT& rc) {
  // Stores the container's own rectangle; the children are laid out again even if it did not
  // change, because their sizes or visibility may have.
  CControlUI::SetPos(rc);
  LayoutChildren(rc, true);
}

std::wstring CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayoutUI"; }

void CHorizontalLayoutUI::SetPos(const RECT& rc) {
  CControlUI::SetPos(rc);
  LayoutChildren(rc, false);
}

}  // namespace Toolkit
