/*
 * Push buttons and two-state options built on the label. Mouse events set the hot and pushed
 * flags, and painting then asks for the colours and image that fit those flags together with
 * enabled and selected. Each lookup tries the most specific setting first and falls back to a more
 * general one, so a skin may define only some states. DoEvent changes only the look; the click
 * notification comes from Activate, through the host. An option adds a selected flag that outlasts
 * the press and puts its own images ahead of the button's.
 */
#include "button.h"

#include <oleacc.h>

#include "control_host.h"

namespace Toolkit {

CButtonUI::CButtonUI() { m_style.align = HAlign::Center; }

std::wstring CButtonUI::GetClass() const { return L"ButtonUI"; }

void CButtonUI::SetNormalImage(const std::wstring& image) {
  m_normalImage = image;
  Invalidate();
}

void CButtonUI::SetHotImage(const std::wstring& image) {
  m_hotImage = image;
  Invalidate();
}

void CButtonUI::SetPushedImage(const std::wstring& image) {
  m_pushedImage = image;
  Invalidate();
}

void CButtonUI::SetDisabledImage(const std::wstring& image) {
  m_disabledImage = image;
  Invalidate();
}

void CButtonUI::SetHotBkColor(Colour colour) {
  m_hotBkColor = colour;
  Invalidate();
}

void CButtonUI::SetPushedBkColor(Colour colour) {
  m_pushedBkColor = colour;
  Invalidate();
}

void CButtonUI::SetDisabledBkColor(Colour colour) {
  m_disabledBkColor = colour;
  Invalidate();
}

// Keys are compared in lower case, but an unknown name goes on to the label as it was written. A
// known key returns true even when its colour does not parse; the old colour then stays.
bool CButtonUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = AsciiLower(name);
  Colour colour = 0;
  if (key == L"normalimage") {
    SetNormalImage(value);
  } else if (key == L"hotimage") {
    SetHotImage(value);
  } else if (key == L"pushedimage") {
    SetPushedImage(value);
  } else if (key == L"disabledimage") {
    SetDisabledImage(value);
  } else if (key == L"hotbkcolor") {
    if (ParseColour(value, colour)) SetHotBkColor(colour);
  } else if (key == L"pushedbkcolor") {
    if (ParseColour(value, colour)) SetPushedBkColor(colour);
  } else if (key == L"disabledbkcolor") {
    if (ParseColour(value, colour)) SetDisabledBkColor(colour);
  } else if (key == L"hottextcolor") {
    if (ParseColour(value, colour)) m_hotTextColor = colour;
  } else if (key == L"pushedtextcolor") {
    if (ParseColour(value, colour)) m_pushedTextColor = colour;
  } else {
    return CLabelUI::SetAttribute(name, value);
  }
  return true;
}

// Works out the new flags in locals and compares them with the old ones, so events that change
// nothing cause no repaint. Leaving clears hot but not pushed, so a button can be pushed without
// being hot.
void CButtonUI::DoEvent(const TEventUI& event) {
  bool hot = m_hot;
  bool pushed = m_pushed;
  switch (event.type) {
    case EventType::MouseEnter:
      hot = true;
      break;
    case EventType::MouseLeave:
      hot = false;
      break;
    case EventType::ButtonDown:
      // A press on a disabled button leaves it unpushed.
      pushed = m_enabled;
      break;
    case EventType::ButtonUp:
      pushed = false;
      break;
    case EventType::MouseMove:
      break;
  }
  if (hot != m_hot || pushed != m_pushed) {
    m_hot = hot;
    m_pushed = pushed;
    Invalidate();
  }
}

void CButtonUI::Activate() {
  if (!m_enabled || !m_visible || !m_host) return;
  m_host->SendNotify(this, kNotifyClick);
}

// A zero top byte marks a colour as unset: 0x00FFFFFF is skipped, 0xFF000000 is used. A pushed
// button without a pushed colour takes the hot one, even if the pointer has left it.
Colour CButtonUI::GetStateBkColor() const {
  if (!m_enabled && (m_disabledBkColor >> 24) != 0) return m_disabledBkColor;
  if (m_enabled && m_pushed && (m_pushedBkColor >> 24) != 0) return m_pushedBkColor;
  if (m_enabled && (m_hot || m_pushed) && (m_hotBkColor >> 24) != 0) return m_hotBkColor;
  return m_bkColor;
}

// Unlike the backgrounds, a text colour counts as unset only when the whole value is 0. The hot
// colour needs m_hot itself here; being pushed is not enough.
Colour CButtonUI::GetStateTextColor() const {
  if (m_enabled && m_pushed && m_pushedTextColor != 0) return m_pushedTextColor;
  if (m_enabled && m_hot && m_hotTextColor != 0) return m_hotTextColor;
  return CLabelUI::GetStateTextColor();
}

std::wstring CButtonUI::StateImage() const {
  if (!m_enabled && !m_disabledImage.empty()) return m_disabledImage;
  if (m_enabled && m_pushed && !m_pushedImage.empty()) return m_pushedImage;
  if (m_enabled && (m_hot || m_pushed) && !m_hotImage.empty()) return m_hotImage;
  return m_normalImage;
}

void CButtonUI::PaintStatusImage(Gdiplus::Graphics& graphics) {
  const std::wstring image = StateImage();
  if (!image.empty()) DrawImage(graphics, image, m_rcItem);
}

std::wstring COptionUI::GetClass() const { return L"OptionUI"; }

// The early return keeps a repeated value from raising anything. The flag is stored before the
// notifications go out, so a receiver that calls IsSelected reads the new state. Accessibility
// clients are told even when notify is false.
void COptionUI::Selected(bool selected, bool notify) {
  if (m_selected == selected) return;
  m_selected = selected;
  Invalidate();
  if (m_host) m_host->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
  if (notify && m_host) m_host->SendNotify(this, kNotifySelectChanged);
}

void COptionUI::SetSelectedImage(const std::wstring& image) {
  m_selectedImage = image;
  Invalidate();
}

void COptionUI::SetSelectedHotImage(const std::wstring& image) {
  m_selectedHotImage = image;
  Invalidate();
}

void COptionUI::SetSelectedDisabledImage(const std::wstring& image) {
  m_selectedDisabledImage = image;
  Invalidate();
}

bool COptionUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = AsciiLower(name);
  if (key == L"selected") {
    // Selecting through an attribute passes false for notify, so it raises no "selectchanged".
    Selected(ParseBool(value), false);
  } else if (key == L"selectedimage") {
    SetSelectedImage(value);
  } else if (key == L"selectedhotimage") {
    SetSelectedHotImage(value);
  } else if (key == L"selecteddisabledimage") {
    SetSelectedDisabledImage(value);
  } else {
    return CButtonUI::SetAttribute(name, value);
  }
  return true;
}

void COptionUI::Activate() {
  if (!m_enabled || !m_visible || !m_host) return;
  // Toggling before the click goes out lets a click handler read the new selection.
  Selected(!m_selected, true);
  m_host->SendNotify(this, kNotifyClick);
}

// With only m_selectedImage set, a selected option shows it in every state, hot and pushed
// included. The button's images are used for a selected option only when no selected image fits.
std::wstring COptionUI::StateImage() const {
  if (!m_selected) return CButtonUI::StateImage();
  if (!m_enabled && !m_selectedDisabledImage.empty()) return m_selectedDisabledImage;
  if (m_enabled && (m_hot || m_pushed) && !m_selectedHotImage.empty()) return m_selectedHotImage;
  if (!m_selectedImage.empty()) return m_selectedImage;
  return CButtonUI::StateImage();
}

DWORD CButtonUI::GetAccessibleRole() const { return ROLE_SYSTEM_PUSHBUTTON; }

std::wstring CButtonUI::GetAccessibleDefaultAction() const { return L"Press"; }

DWORD COptionUI::GetAccessibleRole() const { return ROLE_SYSTEM_CHECKBUTTON; }

// Combines bits, so a disabled option that is selected still reports that it is checked.
DWORD COptionUI::GetAccessibleState() const {
  return CButtonUI::GetAccessibleState() | (m_selected ? STATE_SYSTEM_CHECKED : 0);
}

// Names what the next activation would do, so the text is the opposite of the current state.
std::wstring COptionUI::GetAccessibleDefaultAction() const {
  return m_selected ? L"Uncheck" : L"Check";
}

}  // namespace Toolkit
