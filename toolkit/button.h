// Buttons and options (check boxes and toggles).
//
// Button attributes (besides the label's): normalimage, hotimage, pushedimage,
// disabledimage, hotbkcolor, pushedbkcolor, disabledbkcolor, hottextcolor,
// pushedtextcolor. A disabled button without a disabled colour keeps its
// background.
// A click (button pressed and released over it) raises "click".
//
// Option attributes: selected, selectedimage, selectedhotimage,
// selecteddisabledimage. A click toggles the selection, raises
// "selectchanged" and then "click". Without a selected image for a state the
// option falls back to its selected image, then to the unselected one.
#pragma once

#include "label.h"

namespace Toolkit {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  std::wstring GetClass() const override;
  bool IsMouseTarget() const override { return true; }

  void SetNormalImage(const std::wstring& image);
  void SetHotImage(const std::wstring& image);
  void SetPushedImage(const std::wstring& image);
  void SetDisabledImage(const std::wstring& image);
  void SetHotBkColor(Colour colour);
  void SetPushedBkColor(Colour colour);
  void SetDisabledBkColor(Colour colour);

  bool IsHot() const { return m_hot; }
  bool IsPushed() const { return m_pushed; }

  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void DoEvent(const TEventUI& event) override;
  void Activate() override;
  DWORD GetAccessibleRole() const override;
  std::wstring GetAccessibleDefaultAction() const override;

 protected:
  Colour GetStateBkColor() const override;
  Colour GetStateTextColor() const override;
  void PaintStatusImage(Gdiplus::Graphics& graphics) override;
  // The image for the current state, or empty.
  virtual std::wstring StateImage() const;

  bool m_hot = false;
  bool m_pushed = false;
  std::wstring m_normalImage;
  std::wstring m_hotImage;
  std::wstring m_pushedImage;
  std::wstring m_disabledImage;
  Colour m_hotBkColor = 0;
  Colour m_pushedBkColor = 0;
  Colour m_disabledBkColor = 0;
  Colour m_hotTextColor = 0;
  Colour m_pushedTextColor = 0;
};

class COptionUI : public CButtonUI {
 public:
  std::wstring GetClass() const override;

  bool IsSelected() const { return m_selected; }
  // Changes the state; raises "selectchanged" when it changed and `notify`.
  void Selected(bool selected, bool notify = true);

  void SetSelectedImage(const std::wstring& image);
  void SetSelectedHotImage(const std::wstring& image);
  void SetSelectedDisabledImage(const std::wstring& image);

  bool SetAttribute(const std::wstring& name, const std::wstring& value) override;
  void Activate() override;
  // A check box: checked while selected.
  DWORD GetAccessibleRole() const override;
  DWORD GetAccessibleState() const override;
  std::wstring GetAccessibleDefaultAction() const override;

 protected:
  std::wstring StateImage() const override;

  bool m_selected = false;
  std::wstring m_selectedImage;
  std::wstring m_selectedHotImage;
  std::wstring m_selectedDisabledImage;
};

}  // namespace Toolkit
