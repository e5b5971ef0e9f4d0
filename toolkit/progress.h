// A horizontal progress bar: the track is the background colour, the bar the
// fore colour (a left-to-right gradient to forecolor2 when that is given),
// both with the control's corner radius.
//
// Attributes (besides the control's): min, max, value, forecolor, forecolor2.
#pragma once

#include "control.h"

namespace Toolkit {

class CProgressUI : public CControlUI {
 public:
  std::wstring GetClass() const override;

  int GetMinValue() const { return m_min; }
  int GetMaxValue() const { return m_max; }
  void SetMinValue(int value);
  void SetMaxValue(int value);
  int GetValue() const { return m_value; }
  // Kept within the range.
  void SetValue(int value);
  void SetForeColor(Colour from, Colour to);

  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  // A progress bar whose value is the percentage of its range ("40%").
  DWORD GetAccessibleRole() const override;
  std::wstring GetAccessibleValue() const override;

 protected:
  void PaintStatusImage(Gdiplus::Graphics& graphics) override;

  int m_min = 0;
  int m_max = 100;
  int m_value = 0;
  Colour m_foreColor = 0xFF169BE8;
  Colour m_foreColor2 = 0;
};

}  // namespace Toolkit
