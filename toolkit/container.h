// Containers and the two layouts.
//
// A layout places its visible, non-floating children one after another along
// its axis (top to bottom, or left to right), each inside its padding. Along
// the axis a child takes its fixed length; children without one share the
// room that is left equally (an unnamed empty layout is thus a flexible
// spacer). Across the axis a child takes its fixed length from the start edge,
// or the whole breadth. Floating children are placed at their pos relative to
// the container. Hidden children take no room. Children are clipped to the
// container.
#pragma once

#include <memory>
#include <vector>

#include "control.h"

namespace Toolkit {

class CContainerUI : public CControlUI {
 public:
  std::wstring GetClass() const override;

  // Takes ownership; false for null.
  bool Add(CControlUI* control);
  int GetCount() const { return static_cast<int>(m_items.size()); }
  CControlUI* GetItemAt(int index) const;

  void SetHost(IControlHost* host, CControlUI* parent) override;
  CControlUI* FindControl(const std::wstring& name) override;
  CControlUI* FindControlAt(POINT pt) override;
  void SetPos(const RECT& rc) override;
  void DoPaint(Gdiplus::Graphics& graphics, const RECT& dirty) override;

 protected:
  // Lays the children out inside rc (along y when vertical, else along x).
  void LayoutChildren(const RECT& rc, bool vertical);
  void PlaceFloat(CControlUI& child, const RECT& rc);

  std::vector<std::unique_ptr<CControlUI>> m_items;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  std::wstring GetClass() const override;
  void SetPos(const RECT& rc) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  std::wstring GetClass() const override;
  void SetPos(const RECT& rc) override;
};

}  // namespace Toolkit
