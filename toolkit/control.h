// CControlUI: the base of every control. Lengths set on a control (fixed size,
// padding, float position, border, radius) are layout lengths at scale 100; the
// paint manager scales them for its window. Positions read back (GetPos,
// GetWidth, GetHeight) are client pixels after layout.
//
// Attributes every control understands (see SetAttribute): name, text,
// visible, enabled, width, height, padding ("l,t,r,b": space around the control
// inside its parent), paddingnoscale (the padding is in pixels and never
// scaled), float (placed at pos instead of in the flow), pos ("l,t,r,b"
// relative to the parent; a fixed width or height overrides the pos size),
// bkcolor, bkimage, bordercolor, bordersize (all sides), topbordersize,
// bottombordersize, radius ("x,y" corner radius), tabindex (place in the
// focus order, see focus_order.h), default (the button Enter presses when no
// button has the focus).
#pragma once

#include <windows.h>

#include <string>

#include "gdiplus_headers.h"
#include "notify.h"
#include "ui_types.h"

namespace Toolkit {

class IControlHost;

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The class name ("ControlUI", "ButtonUI", "HorizontalLayoutUI", ...).
  virtual std::wstring GetClass() const;

  const std::wstring& GetName() const { return m_name; }
  void SetName(const std::wstring& name) { m_name = name; }
  virtual std::wstring GetText() const { return m_text; }
  virtual void SetText(const std::wstring& text);

  bool IsVisible() const { return m_visible; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return m_enabled; }
  virtual void SetEnabled(bool enabled);

  // 0 means "as much as the layout gives".
  int GetFixedWidth() const { return m_fixedWidth; }
  void SetFixedWidth(int width);
  int GetFixedHeight() const { return m_fixedHeight; }
  void SetFixedHeight(int height);
  const RECT& GetPadding() const { return m_padding; }
  void SetPadding(const RECT& padding);
  bool IsPaddingNoScale() const { return m_paddingNoScale; }
  void SetPaddingNoScale(bool noScale);
  bool IsFloat() const { return m_float; }
  void SetFloat(bool isFloat);
  const RECT& GetFloatPos() const { return m_floatPos; }
  void SetFloatPos(const RECT& pos);

  // Client pixels after layout (the manager lays out first when needed).
  const RECT& GetPos() const;
  int GetWidth() const;
  int GetHeight() const;

  Colour GetBkColor() const { return m_bkColor; }
  void SetBkColor(Colour colour);
  const std::wstring& GetBkImage() const { return m_bkImage; }
  void SetBkImage(const std::wstring& image);
  Colour GetBorderColor() const { return m_borderColor; }
  void SetBorderColor(Colour colour);
  // Border widths per side (left, top, right, bottom).
  const RECT& GetBorderSizes() const { return m_borderSizes; }
  void SetBorderSize(int size);
  void SetTopBorderSize(int size);
  void SetBottomBorderSize(int size);
  SIZE GetBorderRound() const { return m_radius; }
  void SetBorderRound(SIZE radius);

  // Sets a property by attribute name and text value; false when this control
  // does not know the attribute (nothing changes then).
  virtual bool SetAttribute(const std::wstring& name, const std::wstring& value);

  IControlHost* GetHost() const { return m_host; }
  CControlUI* GetParent() const { return m_parent; }
  virtual void SetHost(IControlHost* host, CControlUI* parent);

  // This control or the first descendant in tree order with that name.
  virtual CControlUI* FindControl(const std::wstring& name);
  // The deepest visible control containing the client point (later siblings,
  // drawn on top, first); null when the point is outside.
  virtual CControlUI* FindControlAt(POINT pt);
  // Whether the control takes mouse input (buttons and options).
  virtual bool IsMouseTarget() const { return false; }
  // Whether the control can take the keyboard focus (the controls a user can
  // press: those that take mouse input).
  virtual bool CanTakeFocus() const { return IsMouseTarget(); }
  int GetTabIndex() const { return m_tabIndex; }
  void SetTabIndex(int index) { m_tabIndex = index; }
  bool IsDefaultButton() const { return m_defaultButton; }
  void SetDefaultButton(bool isDefault) { m_defaultButton = isDefault; }

  // For screen readers (see accessible.h). A role of 0 keeps the control out
  // of the accessible tree (layouts); the name is the accessible name when
  // set (image buttons), else the text.
  virtual DWORD GetAccessibleRole() const { return 0; }
  std::wstring GetAccessibleName() const;
  void SetAccessibleName(const std::wstring& name) { m_accessibleName = name; }
  // STATE_SYSTEM_* flags the control itself knows (unavailable, checked,
  // read-only); visibility and focus are added by the accessible object.
  virtual DWORD GetAccessibleState() const;
  virtual std::wstring GetAccessibleValue() const { return std::wstring(); }
  // Empty when the control has no action.
  virtual std::wstring GetAccessibleDefaultAction() const { return std::wstring(); }

  // Layout and painting, driven by the paint manager.
  // The size the control wants in pixels within `available`; 0 in a
  // dimension means flexible.
  virtual SIZE EstimateSize(SIZE available);
  virtual void SetPos(const RECT& rc);
  virtual void DoPaint(Gdiplus::Graphics& graphics, const RECT& dirty);
  virtual void DoEvent(const TEventUI& event);
  // Runs the control's action (a click on a button).
  virtual void Activate() {}

  // Repaint this control; re-lay out the window.
  void Invalidate();
  void NeedUpdate();

  // Scaling with the owning window (scale 100 without one).
  int Scale(int length) const;
  RECT ScaleRect(const RECT& rc) const;
  RECT GetScaledPadding() const;

 protected:
  virtual Colour GetStateBkColor() const { return m_bkColor; }
  virtual void PaintBkColor(Gdiplus::Graphics& graphics);
  virtual void PaintBkImage(Gdiplus::Graphics& graphics);
  virtual void PaintStatusImage(Gdiplus::Graphics& graphics);
  virtual void PaintText(Gdiplus::Graphics& graphics);
  virtual void PaintBorder(Gdiplus::Graphics& graphics);
  // Draws an image attribute value into rc; false when it cannot be loaded.
  bool DrawImage(Gdiplus::Graphics& graphics, const std::wstring& image, const RECT& rc);

  IControlHost* m_host = nullptr;
  CControlUI* m_parent = nullptr;
  std::wstring m_name;
  std::wstring m_text;
  bool m_visible = true;
  bool m_enabled = true;
  int m_fixedWidth = 0;
  int m_fixedHeight = 0;
  RECT m_padding = {0, 0, 0, 0};
  bool m_paddingNoScale = false;
  bool m_float = false;
  RECT m_floatPos = {0, 0, 0, 0};
  RECT m_rcItem = {0, 0, 0, 0};
  Colour m_bkColor = 0;
  std::wstring m_bkImage;
  Colour m_borderColor = 0;
  RECT m_borderSizes = {0, 0, 0, 0};
  SIZE m_radius = {0, 0};
  int m_tabIndex = 0;
  bool m_defaultButton = false;
  std::wstring m_accessibleName;
};

}  // namespace Toolkit
