/*
 * Draws rectangles, borders, skin images and text through GDI+. Fills and gradients end in
 * FillWithBrush, which chooses a plain rectangle or a path from AddRoundRect; rounded borders use
 * the same path builder for their outer and inner edges. Text drawing and measuring share
 * MakeFormat, so both lay text out by the same rules. A zero alpha or an empty rectangle ends a
 * fill, border or text call early. The drawing functions take most of the surface's modes as they
 * find them, so PrepareGraphics belongs before them.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gdiplus_session.h"

namespace Toolkit {

namespace {

// Colour holds alpha in the top byte, then red, green and blue: 0xFF169BE8 is opaque with red
// 0x16.
Gdiplus::Color ToColor(Colour c) {
  return Gdiplus::Color(static_cast<BYTE>(c >> 24), static_cast<BYTE>(c >> 16),
                        static_cast<BYTE>(c >> 8), static_cast<BYTE>(c));
}

Gdiplus::RectF ToRectF(const RECT& rc) {
  return Gdiplus::RectF(static_cast<Gdiplus::REAL>(rc.left), static_cast<Gdiplus::REAL>(rc.top),
                        static_cast<Gdiplus::REAL>(rc.right - rc.left),
                        static_cast<Gdiplus::REAL>(rc.bottom - rc.top));
}

// Limits the radius to half of each side so that opposite arcs meet without crossing: radius 10 on
// a 12 pixel wide bar becomes 6. AddArc joins an arc to the one before with a straight line, so
// the clockwise order from the top left forms the sides.
void AddRoundRect(Gdiplus::GraphicsPath& path, const Gdiplus::RectF& r, SIZE radius) {
  const Gdiplus::REAL rx =
      std::min<Gdiplus::REAL>(static_cast<Gdiplus::REAL>(radius.cx), r.Width / 2);
  const Gdiplus::REAL ry =
      std::min<Gdiplus::REAL>(static_cast<Gdiplus::REAL>(radius.cy), r.Height / 2);
  if (rx <= 0 || ry <= 0) {
    path.AddRectangle(r);
    return;
  }
  const Gdiplus::REAL dx = rx * 2;
  const Gdiplus::REAL dy = ry * 2;
  path.AddArc(r.X, r.Y, dx, dy, 180, 90);
  path.AddArc(r.X + r.Width - dx, r.Y, dx, dy, 270, 90);
  path.AddArc(r.X + r.Width - dx, r.Y + r.Height - dy, dx, dy, 0, 90);
  path.AddArc(r.X, r.Y + r.Height - dy, dx, dy, 90, 90);
  path.CloseFigure();
}

void FillWithBrush(Gdiplus::Graphics& graphics, const RECT& rc, const Gdiplus::Brush& brush,
                   SIZE radius) {
  if (IsRectEmptyOrInverted(rc)) return;
  if (radius.cx <= 0 || radius.cy <= 0) {
    graphics.FillRectangle(&brush, ToRectF(rc));
    return;
  }
  Gdiplus::GraphicsPath path;
  AddRoundRect(path, ToRectF(rc), radius);
  graphics.FillPath(&brush, &path);
}

std::unique_ptr<Gdiplus::StringFormat> MakeFormat(const CTextStyle& style) {
  // GenericTypographic returns a shared object, so a copy is changed. Its layout adds no side
  // padding around the text, unlike the default format used if the copy fails.
  std::unique_ptr<Gdiplus::StringFormat> owned(
      Gdiplus::StringFormat::GenericTypographic()->Clone());
  if (!owned) owned = std::make_unique<Gdiplus::StringFormat>();
  Gdiplus::StringFormat& format = *owned;
  // Without this flag trailing spaces would be left out of measured widths.
  INT flags = format.GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces;
  if (style.wordWrap) {
    // Lays out whole lines; a last line that does not fit is dropped rather than cut.
    flags |= Gdiplus::StringFormatFlagsLineLimit;
  } else {
    flags |= Gdiplus::StringFormatFlagsNoWrap;
  }
  format.SetFormatFlags(flags);
  format.SetAlignment(style.align == HAlign::Left     ? Gdiplus::StringAlignmentNear
                      : style.align == HAlign::Center ? Gdiplus::StringAlignmentCenter
                                                      : Gdiplus::StringAlignmentFar);
  format.SetLineAlignment(style.valign == VAlign::Top      ? Gdiplus::StringAlignmentNear
                          : style.valign == VAlign::Center ? Gdiplus::StringAlignmentCenter
                                                           : Gdiplus::StringAlignmentFar);
  format.SetTrimming(style.endEllipsis ? Gdiplus::StringTrimmingEllipsisCharacter
                                       : Gdiplus::StringTrimmingNone);
  return owned;
}

}  // namespace

void PrepareGraphics(Gdiplus::Graphics& graphics) {
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  // Moves pixel centres by half so that an edge at a whole coordinate falls between pixels and
  // stays sharp under anti-aliasing.
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAliasGridFit);
  graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
}

void FillRoundRect(Gdiplus::Graphics& graphics, const RECT& rc, Colour colour, SIZE radius) {
  if ((colour >> 24) == 0) return;
  Gdiplus::SolidBrush brush(ToColor(colour));
  FillWithBrush(graphics, rc, brush, radius);
}

void FillGradientRoundRect(Gdiplus::Graphics& graphics, const RECT& rc, Colour from, Colour to,
                           SIZE radius) {
  if (IsRectEmptyOrInverted(rc)) return;
  if (from == to) {
    FillRoundRect(graphics, rc, from, radius);
    return;
  }
  const Gdiplus::RectF r = ToRectF(rc);
  // One pixel wider than the area so the ends are exactly the two colours.
  Gdiplus::LinearGradientBrush brush(Gdiplus::RectF(r.X - 1, r.Y, r.Width + 2, r.Height),
                                     ToColor(from), ToColor(to),
                                     Gdiplus::LinearGradientModeHorizontal);
  FillWithBrush(graphics, rc, brush, radius);
}

void DrawBorder(Gdiplus::Graphics& graphics, const RECT& rc, Colour colour, const RECT& widths,
                SIZE radius) {
  if ((colour >> 24) == 0 || IsRectEmptyOrInverted(rc)) return;
  const int widest = std::max({widths.left, widths.top, widths.right, widths.bottom});
  if (widest <= 0) return;
  Gdiplus::SolidBrush brush(ToColor(colour));
  if (radius.cx > 0 && radius.cy > 0) {
    // The frame is the area between the outer rounded rectangle and the inner
    // one, so it stays inside the control like the square frame.
    Gdiplus::GraphicsPath path;
    AddRoundRect(path, ToRectF(rc), radius);
    RECT inner = MakeRect(rc.left + widest, rc.top + widest, rc.right - widest, rc.bottom - widest);
    // When the widths leave no inside, the whole outer shape is filled.
    if (!IsRectEmptyOrInverted(inner)) {
      // Radius 8 and width 2 give 6, which keeps the band evenly thick around the curve; a width
      // above the radius gives square inner corners.
      SIZE innerRadius = {std::max<LONG>(0, radius.cx - widest),
                          std::max<LONG>(0, radius.cy - widest)};
      AddRoundRect(path, ToRectF(inner), innerRadius);
    }
    // Alternate mode leaves areas enclosed twice empty, which cuts the inner shape out.
    path.SetFillMode(Gdiplus::FillModeAlternate);
    graphics.FillPath(&brush, &path);
    return;
  }
  const Gdiplus::SmoothingMode previous = graphics.GetSmoothingMode();
  // The strips lie on whole pixels and need no smoothing; the caller's mode is put back below.
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeNone);
  auto strip = [&](int l, int t, int r, int b) {
    if (r > l && b > t) graphics.FillRectangle(&brush, ToRectF(MakeRect(l, t, r, b)));
  };
  // Top and bottom take the full width and the sides fit between them, so a translucent colour is
  // not laid twice in the corners.
  strip(rc.left, rc.top, rc.right, rc.top + widths.top);
  strip(rc.left, rc.bottom - widths.bottom, rc.right, rc.bottom);
  strip(rc.left, rc.top + widths.top, rc.left + widths.left, rc.bottom - widths.bottom);
  strip(rc.right - widths.right, rc.top + widths.top, rc.right, rc.bottom - widths.bottom);
  graphics.SetSmoothingMode(previous);
}

void DrawSkinImage(Gdiplus::Graphics& graphics, const RECT& rc, const CImageData& image,
                   const CImageDescription& description, int scale) {
  if (!image.bitmap) return;
  RECT box = rc;
  if (description.hasDest) {
    box = MakeRect(rc.left + MulDivRound(description.dest.left, scale, 100),
                   rc.top + MulDivRound(description.dest.top, scale, 100),
                   rc.left + MulDivRound(description.dest.right, scale, 100),
                   rc.top + MulDivRound(description.dest.bottom, scale, 100));
  }
  // Centres the image at its own scaled size: 40 pixels at 150 percent are 60, which leaves 20 on
  // either side of a 100 pixel box. A larger image reaches past the box.
  if (description.noScale) {
    const int width = MulDivRound(image.PlainWidth(), scale, 100);
    const int height = MulDivRound(image.PlainHeight(), scale, 100);
    const int left = box.left + (RectWidth(box) - width) / 2;
    const int top = box.top + (RectHeight(box) - height) / 2;
    box = MakeRect(left, top, left + width, top + height);
  }
  if (IsRectEmptyOrInverted(box)) return;

  Gdiplus::ImageAttributes attributes;
  // Bicubic sampling looks past the edges; mirrored tiling gives it image pixels there instead of
  // transparent ones, which would fade the border.
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  auto part = [&](int dl, int dt, int dr, int db, int sl, int st, int sr, int sb) {
    if (dr <= dl || db <= dt || sr <= sl || sb <= st) return;
    Gdiplus::Bitmap* piece = image.Part(sl, st, sr - sl, sb - st);
    if (!piece) return;
    // Wine's GDI+ leaves the first row or column of a stretched image empty
    // at some ratios (a transparent seam across the frame at 150 %): a
    // stretched part starts one pixel early and is clipped to its place.
    const int leadX = (dr - dl) != (sr - sl) ? 1 : 0;
    const int leadY = (db - dt) != (sb - st) ? 1 : 0;
    // The clip is saved because the next part needs the caller's clip, not this part's.
    Gdiplus::Region previous;
    graphics.GetClip(&previous);
    graphics.IntersectClip(Gdiplus::Rect(dl, dt, dr - dl, db - dt));
    graphics.DrawImage(piece, ToRectF(MakeRect(dl - leadX, dt - leadY, dr, db)), 0, 0,
                       static_cast<Gdiplus::REAL>(sr - sl), static_cast<Gdiplus::REAL>(sb - st),
                       Gdiplus::UnitPixel, &attributes);
    graphics.SetClip(&previous);
  };

  const RECT& c = description.corner;
  if (c.left <= 0 && c.top <= 0 && c.right <= 0 && c.bottom <= 0) {
    part(box.left, box.top, box.right, box.bottom, 0, 0, image.width, image.height);
    return;
  }
  // Source borders in the file's pixels, destination borders at their own
  // (plain image) pixel size.
  const int f = image.factor;
  // Cut positions per axis. A 40 pixel wide file image with factor 2 and corners of 5 is cut at 0,
  // 10, 30, 40; on a box from 0 to 100 the pieces land at 0, 5, 95, 100. Corners keep their size
  // and the middle stretches.
  const int sx[4] = {0, c.left * f, image.width - c.right * f, image.width};
  const int sy[4] = {0, c.top * f, image.height - c.bottom * f, image.height};
  const int dx[4] = {box.left, box.left + c.left, box.right - c.right, box.right};
  const int dy[4] = {box.top, box.top + c.top, box.bottom - c.bottom, box.bottom};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // A box narrower than its two corners puts the third position before the second; part skips
      // such inverted pieces.
      part(dx[col], dy[row], dx[col + 1], dy[row + 1], sx[col], sy[row], sx[col + 1], sy[row + 1]);
    }
  }
}

void DrawTextIn(Gdiplus::Graphics& graphics, const RECT& rc, const std::wstring& text,
                const Gdiplus::Font& font, Colour colour, const CTextStyle& style) {
  if (text.empty() || (colour >> 24) == 0 || IsRectEmptyOrInverted(rc)) return;
  Gdiplus::SolidBrush brush(ToColor(colour));
  const auto format = MakeFormat(style);
  Gdiplus::RectF area = ToRectF(rc);
  // A single line in a box lower than the font's line would not be drawn at
  // all: the line gets room around the box's alignment point and overflows
  // the box, as the system's single-line text drawing does.
  // The room is generous: the line's own measure may exceed the font height.
  const Gdiplus::REAL lineHeight = font.GetHeight(&graphics) * 2;
  // With a line of 32 and a box of 20 the extra is 12: centred text moves up 6, bottom text 12,
  // and top text grows downwards.
  if (!style.wordWrap && lineHeight > area.Height) {
    const Gdiplus::REAL extra = lineHeight - area.Height;
    if (style.valign == VAlign::Center) area.Y -= extra / 2;
    if (style.valign == VAlign::Bottom) area.Y -= extra;
    area.Height = lineHeight;
  }
  graphics.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, area, format.get(),
                      &brush);
}

SIZE MeasureText(const std::wstring& text, const Gdiplus::Font& font, const CTextStyle& style,
                 int width, int height) {
  SIZE size = {0, 0};
  // GDI+ must be running before the bitmap and graphics below are created; a failed start gives a
  // zero size.
  if (text.empty() || !EnsureGdiplus()) return size;
  // Measuring needs a graphics object; a 1 × 1 bitmap gives the same
  // resolution-independent pixel units as the drawing surface.
  Gdiplus::Bitmap scratch(1, 1, PixelFormat32bppPARGB);
  Gdiplus::Graphics graphics(&scratch);
  PrepareGraphics(graphics);
  const auto format = MakeFormat(style);
  // A width or height of 0 or less means unlimited, expressed as a very large layout area.
  const Gdiplus::RectF area(0, 0, static_cast<Gdiplus::REAL>(width > 0 ? width : 100000),
                            static_cast<Gdiplus::REAL>(height > 0 ? height : 100000));
  Gdiplus::RectF bounds;
  graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font, area, format.get(),
                         &bounds);
  // The small allowance absorbs float noise: 20.004 becomes 20 and 20.3 becomes 21.
  size.cx = static_cast<LONG>(std::ceil(bounds.Width - 0.01f));
  size.cy = static_cast<LONG>(std::ceil(bounds.Height - 0.01f));
  return size;
}

}  // namespace Toolkit
