/*
 * Keeps a value clamped to a range and shows it as a bar and as a percentage. Attributes and
 * direct calls meet in the same setters, and both range setters pass the stored value through
 * SetValue again, so it stays inside the new limits. A real change of value repaints and is
 * reported through the host.
 */
#include "progress.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "control_host.h"
#include "render.h"

namespace Toolkit {

std::wstring CProgressUI::GetClass() const { return L"ProgressUI"; }

void CProgressUI::SetMinValue(int value) {
  m_min = value;
  SetValue(m_value);
  // SetValue returns early when the value is unchanged, but the bar's proportions may have moved.
  Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
  m_max = value;
  SetValue(m_value);
  Invalidate();
}

void CProgressUI::SetValue(int value) {
  const int low = std::min(m_min, m_max);
  const int high = std::max(m_min, m_max);
  value = std::clamp(value, low, high);
  if (value == m_value) return;
  m_value = value;
  Invalidate();
  if (m_host) m_host->NotifyAccessible(EVENT_OBJECT_VALUECHANGE, this);
}

DWORD CProgressUI::GetAccessibleRole() const { return ROLE_SYSTEM_PROGRESSBAR; }

std::wstring CProgressUI::GetAccessibleValue() const {
  const int span = std::abs(m_max - m_min);
  // From 20 to 60, value 30 gives 10 * 100 / 40 = 25; an empty range gives 0.
  const int percent = span > 0 ? ::MulDiv(std::abs(m_value - std::min(m_min, m_max)), 100, span) : 0;
  return std::to_wstring(percent) + L"%";
}

void CProgressUI::SetForeColor(Colour from, Colour to) {
  m_foreColor = from;
  m_foreColor2 = to;
  Invalidate();
}

bool CProgressUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = AsciiLower(name);
  int number = 0;
  Colour colour = 0;
  if (key == L"min") {
    if (ParseInt(value, number)) SetMinValue(number);
  } else if (key == L"max") {
    if (ParseInt(value, number)) SetMaxValue(number);
  } else if (key == L"value") {
    // Order matters: value 150 applied before max 200 is cut to the default 100 and stays there.
    if (ParseInt(value, number)) SetValue(number);
  } else if (key == L"forecolor") {
    if (ParseColour(value, colour)) SetForeColor(colour, m_foreColor2);
  } else if (key == L"forecolor2") {
    if (ParseColour(value, colour)) SetForeColor(m_foreColor, colour);
  } else {
    return CControlUI::SetAttribute(name, value);
  }
  return true;
}

void CProgressUI::PaintStatusImage(Gdiplus::Graphics& graphics) {
  if (m_max <= m_min || m_value <= m_min) return;
  const int width = RectWidth(m_rcItem);
  // At width 200, 25 in a range of 0 to 100 fills 50 pixels.
  const int filled = MulDivRound(width, m_value - m_min, m_max - m_min);
  if (filled <= 0) return;
  RECT bar = m_rcItem;
  bar.right = bar.left + filled;
  const SIZE radius = {Scale(m_radius.cx), Scale(m_radius.cy)};
  // A second colour with zero alpha counts as unset; equal ends then give a solid fill.
  const Colour to = (m_foreColor2 >> 24) != 0 ? m_foreColor2 : m_foreColor;
  FillGradientRoundRect(graphics, bar, m_foreColor, to, radius);
}

}  // namespace Toolkit
