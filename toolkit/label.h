// Text controls: label, text and the read-only edit field.
//
// Attributes (besides the control's): font (font id of the layout), textcolor,
// disabledtextcolor, align (left, center, right), valign (top, center,
// bottom), textpadding ("l,t,r,b"), wordwrap (several lines, broken at words),
// endellipsis (a text too long ends in "..."), autocalcheight (the height
// follows the text at the control's width).
#pragma once

#include "control.h"
#include "render.h"

namespace Toolkit {

class CLabelUI : public CControlUI {
 public:
  std::wstring GetClass() const override;
  DWORD GetAccessibleRole() const override;
  void SetText(const std::wstring& text) override;

  int GetFont() const { return m_font; }
  void SetFont(int id);
  Colour GetTextColor() const { return m_textColor; }
  void SetTextColor(Colour colour);
  void SetDisabledTextColor(Colour colour);
  HAlign GetAlign() const { return m_style.align; }
  void SetAlign(HAlign align);
  VAlign GetVAlign() const { return m_style.valign; }
  void SetVAlign(VAlign valign);
  const RECT& GetTextPadding() const { return m_textPadding; }
  void SetTextPadding(const RECT& padding);
  bool IsWordWrap() const { return m_style.wordWrap; }
  void SetWordWrap(bool wrap);
  bool IsEndEllipsis() const { return m_style.endEllipsis; }
  void SetEndEllipsis(bool ellipsis);
  bool IsAutoCalcHeight() const { return m_autoCalcHeight; }
  void SetAutoCalcHeight(bool autoCalc);

  // The size the text takes within `available` pixels, text padding included.
  // A word-wrapped label is as wide as the area and as high as its lines; a
  // single-line label is as wide and high as its text.
  SIZE EstimateText(SIZE available);

  SIZE EstimateSize(SIZE available) override;
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;

 protected:
  void PaintText(Gdiplus::Graphics& graphics) override;
  virtual Colour GetStateTextColor() const;

  int m_font = -1;
  Colour m_textColor = 0xFF000000;
  Colour m_disabledTextColor = 0xFFA7A6AA;
  CTextStyle m_style;
  RECT m_textPadding = {0, 0, 0, 0};
  bool m_autoCalcHeight = false;
};

class CTextUI : public CLabelUI {
 public:
  std::wstring GetClass() const override;
};

// Shows a text that the user cannot change; a text too long ends in "...".
// Attribute: readonly (accepted; the field is always read-only).
class CEditUI : public CLabelUI {
 public:
  CEditUI();
  std::wstring GetClass() const override;
  bool IsReadOnly() const { return true; }
  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // Read-only text whose value is its text.
  DWORD GetAccessibleRole() const override;
  DWORD GetAccessibleState() const override;
  std::wstring GetAccessibleValue() const override { return GetText(); }
};

}  // namespace Toolkit
