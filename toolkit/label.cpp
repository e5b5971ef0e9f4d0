/*
 * Shows text in a control and, on request, derives the control's height from that text. Attributes
 * from a layout pass through SetAttribute to the setters, which ask for a new layout when the
 * height may change and for a repaint when the look does. EstimateText and PaintText use the same
 * font, style and scaled padding, so measured and drawn text agree. The edit control builds on the
 * label and reports itself as read-only text.
 */
#include "label.h"

#include <oleacc.h>

#include <algorithm>

#include "control_host.h"

namespace Toolkit {

std::wstring CLabelUI::GetClass() const { return L"LabelUI"; }

void CLabelUI::SetText(const std::wstring& text) {
  // Setting the same text again costs neither a layout nor a repaint.
  if (m_text == text) return;
  CControlUI::SetText(text);
  if (m_autoCalcHeight) NeedUpdate();
}

void CLabelUI::SetFont(int id) {
  m_font = id;
  // Font, padding, wrapping and text affect the measured height, so they need a new layout, but
  // only while the height follows the text.
  if (m_autoCalcHeight) NeedUpdate();
  Invalidate();
}

void CLabelUI::SetTextColor(Colour colour) {
  m_textColor = colour;
  Invalidate();
}

void CLabelUI::SetDisabledTextColor(Colour colour) {
  m_disabledTextColor = colour;
  Invalidate();
}

void CLabelUI::SetAlign(HAlign align) {
  m_style.align = align;
  Invalidate();
}

void CLabelUI::SetVAlign(VAlign valign) {
  m_style.valign = valign;
  Invalidate();
}

void CLabelUI::SetTextPadding(const RECT& padding) {
  m_textPadding = padding;
  if (m_autoCalcHeight) NeedUpdate();
  Invalidate();
}

void CLabelUI::SetWordWrap(bool wrap) {
  m_style.wordWrap = wrap;
  if (m_autoCalcHeight) NeedUpdate();
  Invalidate();
}

void CLabelUI::SetEndEllipsis(bool ellipsis) {
  m_style.endEllipsis = ellipsis;
  Invalidate();
}

void CLabelUI::SetAutoCalcHeight(bool autoCalc) {
  m_autoCalcHeight = autoCalc;
  NeedUpdate();
}

// Without a host, font or text, the result is just the padding, plus the offered width when
// wrapping.
SIZE CLabelUI::EstimateText(SIZE available) {
  const RECT padding = ScaleRect(m_textPadding);
  const int paddingX = padding.left + padding.right;
  const int paddingY = padding.top + padding.bottom;
  SIZE text = {0, 0};
  if (m_host && !m_text.empty()) {
    if (const Gdiplus::Font* font = m_host->GetFont(m_font)) {
      // With 200 offered and paddings of 10 and 10, wrapped text is measured at 180. The minimum
      // of 1 keeps a narrow control from passing 0, the value used for unwrapped text.
      const int width =
          m_style.wordWrap ? std::max(1, static_cast<int>(available.cx) - paddingX) : 0;
      const int height = std::max(1, static_cast<int>(available.cy) - paddingY);
      text = MeasureText(m_text, *font, m_style, width, height);
    }
  }
  SIZE size;
  // Wrapped text claims the full offered width; unwrapped text claims its own width plus padding.
  size.cx = m_style.wordWrap ? available.cx : text.cx + paddingX;
  size.cy = text.cy + paddingY;
  return size;
}

SIZE CLabelUI::EstimateSize(SIZE available) {
  SIZE size = CControlUI::EstimateSize(available);
  if (m_autoCalcHeight) {
    SIZE area = available;
    // A width set by the base class decides where lines wrap, so the height must be measured with
    // it.
    if (size.cx > 0) area.cx = size.cx;
    // A very large height, so that the space on offer does not limit the measured text.
    area.cy = 100000;
    size.cy = EstimateText(area).cy;
  }
  return size;
}

bool CLabelUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = AsciiLower(name);
  const std::wstring lower = AsciiLower(value);
  int number = 0;
  Colour colour = 0;
  if (key == L"font") {
    // A value that does not parse leaves the font as it is, yet the attribute still counts as
    // handled.
    if (ParseInt(value, number)) SetFont(number);
  } else if (key == L"textcolor") {
    if (ParseColour(value, colour)) SetTextColor(colour);
  } else if (key == L"disabledtextcolor") {
    if (ParseColour(value, colour)) SetDisabledTextColor(colour);
  } else if (key == L"align") {
    SetAlign(lower == L"center"  ? HAlign::Center
             : lower == L"right" ? HAlign::Right
                                 : HAlign::Left);
  } else if (key == L"valign") {
    // Unknown words mean centred here, but left for align above.
    SetVAlign(lower == L"top" ? VAlign::Top : lower == L"bottom" ? VAlign::Bottom : VAlign::Center);
  } else if (key == L"textpadding") {
    SetTextPadding(ParseRect(value));
  } else if (key == L"wordwrap") {
    SetWordWrap(ParseBool(value));
  } else if (key == L"endellipsis") {
    SetEndEllipsis(ParseBool(value));
  } else if (key == L"autocalcheight") {
    SetAutoCalcHeight(ParseBool(value));
  } else {
    // Passes the original name and value on, not the lowercase copies.
    return CControlUI::SetAttribute(name, value);
  }
  return true;
}

Colour CLabelUI::GetStateTextColor() const { return m_enabled ? m_textColor : m_disabledTextColor; }

void CLabelUI::PaintText(Gdiplus::Graphics& graphics) {
  if (m_text.empty() || !m_host) return;
  const Gdiplus::Font* font = m_host->GetFont(m_font);
  if (!font) return;
  const RECT padding = ScaleRect(m_textPadding);
  const RECT rc = MakeRect(m_rcItem.left + padding.left, m_rcItem.top + padding.top,
                           m_rcItem.right - padding.right, m_rcItem.bottom - padding.bottom);
  DrawTextIn(graphics, rc, m_text, *font, GetStateTextColor(), m_style);
}

std::wstring CTextUI::GetClass() const { return L"TextUI"; }

CEditUI::CEditUI() { m_style.endEllipsis = true; }

std::wstring CEditUI::GetClass() const { return L"EditUI"; }

bool CEditUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  // Accepted whatever its value and not stored, since GetAccessibleState adds the read-only flag
  // in any case.
  if (AsciiLower(name) == L"readonly") return true;
  return CLabelUI::SetAttribute(name, value);
}

}  // namespace Toolkit

namespace Toolkit {

DWORD CLabelUI::GetAccessibleRole() const { return ROLE_SYSTEM_STATICTEXT; }

DWORD CEditUI::GetAccessibleRole() const { return ROLE_SYSTEM_TEXT; }

DWORD CEditUI::GetAccessibleState() const {
  return CLabelUI::GetAccessibleState() | STATE_SYSTEM_READONLY;
}

}  // namespace Toolkit
