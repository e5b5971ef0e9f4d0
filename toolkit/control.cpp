/*
 * Base state, attributes, geometry and painting shared by the controls. Setters that affect only
 * the look invalidate the current rectangle, while those that affect size or place ask the host
 * for a new layout. Both go through m_host, which is null until the control is attached; before
 * that, setters just store their value. Fixed sizes, borders and radius are kept unscaled and
 * scaled on use, whereas m_rcItem already holds the final position given by the parent.
 */
#include "control.h"

#include <oleacc.h>

#include "control_host.h"
#include "render.h"

namespace Toolkit {

CControlUI::CControlUI() = default;

CControlUI::~CControlUI() {
  // By now the derived parts are destroyed, so a virtual call the host makes on this pointer
  // reaches only the CControlUI versions.
  if (m_host) m_host->ReapObjects(this);
}

std::wstring CControlUI::GetClass() const { return L"ControlUI"; }

void CControlUI::SetText(const std::wstring& text) {
  if (m_text == text) return;
  m_text = text;
  Invalidate();
  // The text serves as the accessible name only while no explicit one is set, so only then does a
  // new text change the name that clients see.
  if (m_host && m_accessibleName.empty()) {
    m_host->NotifyAccessible(EVENT_OBJECT_NAMECHANGE, this);
  }
}

void CControlUI::SetVisible(bool visible) {
  if (m_visible == visible) return;
  m_visible = visible;
  // A layout rather than a repaint, because hidden children take no room and the siblings may have
  // to move.
  NeedUpdate();
  if (m_host) m_host->NotifyAccessible(visible ? EVENT_OBJECT_SHOW : EVENT_OBJECT_HIDE, this);
}

void CControlUI::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  Invalidate();
  if (m_host) m_host->NotifyAccessible(EVENT_OBJECT_STATECHANGE, this);
}

std::wstring CControlUI::GetAccessibleName() const {
  return m_accessibleName.empty() ? GetText() : m_accessibleName;
}

DWORD CControlUI::GetAccessibleState() const { return m_enabled ? 0 : STATE_SYSTEM_UNAVAILABLE; }

// Negative widths become 0, which means no fixed width and lets a layout size the control itself.
// Clamping before the comparison means -5 on a control without a width changes nothing.
void CControlUI::SetFixedWidth(int width) {
  if (width < 0) width = 0;
  if (m_fixedWidth == width) return;
  m_fixedWidth = width;
  NeedUpdate();
}

void CControlUI::SetFixedHeight(int height) {
  if (height < 0) height = 0;
  if (m_fixedHeight == height) return;
  m_fixedHeight = height;
  NeedUpdate();
}

void CControlUI::SetPadding(const RECT& padding) {
  m_padding = padding;
  NeedUpdate();
}

void CControlUI::SetPaddingNoScale(bool noScale) {
  m_paddingNoScale = noScale;
  NeedUpdate();
}

void CControlUI::SetFloat(bool isFloat) {
  m_float = isFloat;
  NeedUpdate();
}

void CControlUI::SetFloatPos(const RECT& pos) {
  m_floatPos = pos;
  NeedUpdate();
}

// Setters only request a layout, so a pending one is carried out here before the rectangle is
// read. The result refers to m_rcItem and changes with later layouts; copy it to keep the old
// position.
const RECT& CControlUI::GetPos() const {
  if (m_host) m_host->EnsureLayout();
  return m_rcItem;
}

// The laid-out width, not the fixed one: at a scale of 1.5 a fixed width of 100 is laid out as
// 150.
int CControlUI::GetWidth() const { return RectWidth(GetPos()); }
int CControlUI::GetHeight() const { return RectHeight(GetPos()); }

void CControlUI::SetBkColor(Colour colour) {
  m_bkColor = colour;
  Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& image) {
  m_bkImage = image;
  Invalidate();
}

void CControlUI::SetBorderColor(Colour colour) {
  m_borderColor = colour;
  Invalidate();
}

// Overwrites all four edges, so it has to come before the top and bottom setters. The same goes
// for attributes: a bordersize after topbordersize undoes it.
void CControlUI::SetBorderSize(int size) {
  m_borderSizes = MakeRect(size, size, size, size);
  Invalidate();
}

void CControlUI::SetTopBorderSize(int size) {
  m_borderSizes.top = size;
  Invalidate();
}

void CControlUI::SetBottomBorderSize(int size) {
  m_borderSizes.bottom = size;
  Invalidate();
}

void CControlUI::SetBorderRound(SIZE radius) {
  m_radius = radius;
  Invalidate();
}

// False means only that the name is unknown here. A number or colour that does not parse leaves
// the setting as it was and still returns true. Derived classes try their own keys first and pass
// the rest down to this one.
bool CControlUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
  const std::wstring key = AsciiLower(name);
  int number = 0;
  Colour colour = 0;
  if (key == L"name") {
    SetName(value);
  } else if (key == L"text") {
    SetText(value);
  } else if (key == L"visible") {
    SetVisible(ParseBool(value));
  } else if (key == L"enabled") {
    SetEnabled(ParseBool(value));
  } else if (key == L"width") {
    if (ParseInt(value, number)) SetFixedWidth(number);
  } else if (key == L"height") {
    if (ParseInt(value, number)) SetFixedHeight(number);
  } else if (key == L"padding") {
    SetPadding(ParseRect(value));
  } else if (key == L"paddingnoscale") {
    SetPaddingNoScale(ParseBool(value));
  } else if (key == L"float") {
    SetFloat(ParseBool(value));
  } else if (key == L"pos") {
    SetFloatPos(ParseRect(value));
  } else if (key == L"bkcolor") {
    if (ParseColour(value, colour)) SetBkColor(colour);
  } else if (key == L"bkimage") {
    SetBkImage(value);
  } else if (key == L"bordercolor") {
    if (ParseColour(value, colour)) SetBorderColor(colour);
  } else if (key == L"bordersize") {
    if (ParseInt(value, number)) SetBorderSize(number);
  } else if (key == L"topbordersize") {
    if (ParseInt(value, number)) SetTopBorderSize(number);
  } else if (key == L"bottombordersize") {
    if (ParseInt(value, number)) SetBottomBorderSize(number);
  } else if (key == L"radius") {
    SetBorderRound(ParseSize(value));
  } else if (key == L"tabindex") {
    if (ParseInt(value, number)) SetTabIndex(number);
  } else if (key == L"default") {
    SetDefaultButton(ParseBool(value));
  } else {
    return false;
  }
  return true;
}

// Stores both pointers without owning either and asks for no layout; containers override this to
// pass the host on to their children.
void CControlUI::SetHost(IControlHost* host, CControlUI* parent) {
  m_host = host;
  m_parent = parent;
}

// An empty name matches nothing, so a search for one does not return the first unnamed control.
CControlUI* CControlUI::FindControl(const std::wstring& name) {
  return (!name.empty() && m_name == name) ? this : nullptr;
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
  return (m_visible && RectContains(m_rcItem, pt)) ? this : nullptr;
}

// Ignores the room on offer and answers with the scaled fixed lengths.
// CContainerUI::LayoutChildren reads 0 along its axis as flexible and 0 across it as the whole
// breadth.
SIZE CControlUI::EstimateSize(SIZE) {
  SIZE size = {Scale(m_fixedWidth), Scale(m_fixedHeight)};
  return size;
}

void CControlUI::SetPos(const RECT& rc) {
  if (EqualRect(&rc, &m_rcItem)) return;
  // Invalidate works on m_rcItem, so it is called once for the area being left and again, after
  // the assignment, for the area being entered.
  Invalidate();
  m_rcItem = rc;
  Invalidate();
}

// Later steps cover earlier ones: text lies over both images, and the border comes last so that no
// background or image hides it.
void CControlUI::DoPaint(Gdiplus::Graphics& graphics, const RECT& dirty) {
  if (!m_visible || !RectsIntersect(m_rcItem, dirty)) return;
  PaintBkColor(graphics);
  PaintBkImage(graphics);
  PaintStatusImage(graphics);
  PaintText(graphics);
  PaintBorder(graphics);
}

void CControlUI::DoEvent(const TEventUI&) {}

void CControlUI::Invalidate() {
  // Before the first layout the rectangle is empty and there is nothing to repaint.
  if (m_host && !IsRectEmptyOrInverted(m_rcItem)) m_host->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (m_host) m_host->NeedUpdate();
}

// Without a host lengths come back unscaled, so a result computed before the control is attached
// should not be kept.
int CControlUI::Scale(int length) const { return m_host ? m_host->Scale(length) : length; }

RECT CControlUI::ScaleRect(const RECT& rc) const {
  return MakeRect(Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom));
}

// With paddingnoscale the numbers are taken as final pixels: at a scale of 2, a padding of 10
// stays 10 instead of becoming 20.
RECT CControlUI::GetScaledPadding() const {
  return m_paddingNoScale ? m_padding : ScaleRect(m_padding);
}

void CControlUI::PaintBkColor(Gdiplus::Graphics& graphics) {
  // Asking the virtual getter lets derived classes change the colour by state without overriding
  // the painting. A zero top byte means there is no background to fill.
  const Colour colour = GetStateBkColor();
  if ((colour >> 24) == 0) return;
  const SIZE radius = {Scale(m_radius.cx), Scale(m_radius.cy)};
  FillRoundRect(graphics, m_rcItem, colour, radius);
}

void CControlUI::PaintBkImage(Gdiplus::Graphics& graphics) {
  if (!m_bkImage.empty()) DrawImage(graphics, m_bkImage, m_rcItem);
}

// An empty hook between background image and text; CButtonUI draws its state image here.
void CControlUI::PaintStatusImage(Gdiplus::Graphics&) {}

void CControlUI::PaintText(Gdiplus::Graphics&) {}

void CControlUI::PaintBorder(Gdiplus::Graphics& graphics) {
  if ((m_borderColor >> 24) == 0) return;
  const SIZE radius = {Scale(m_radius.cx), Scale(m_radius.cy)};
  // Only the border sizes and radius need scaling, since m_rcItem is already in final pixels.
  DrawBorder(graphics, m_rcItem, m_borderColor, ScaleRect(m_borderSizes), radius);
}

// The image string is parsed on each call: its file part finds the image data through the host,
// and the rest travels with it to DrawSkinImage. Returns false, with nothing drawn, when there is
// no host, no string or no data for the file.
bool CControlUI::DrawImage(Gdiplus::Graphics& graphics, const std::wstring& image, const RECT& rc) {
  if (!m_host || image.empty()) return false;
  const CImageDescription description = ParseImageDescription(image);
  const CImageData* data = m_host->GetImage(description.file);
  if (!data) return false;
  DrawSkinImage(graphics, rc, *data, description, m_host->GetScale());
  return true;
}

}  // namespace Toolkit
