// Drawing on a premultiplied 32-bit surface with GDI+: filled and framed
// (rounded) rectangles, skin images with nine-slice borders, and text with
// grayscale anti-aliasing, which keeps its alpha right on a transparent
// background.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <string>

#include "image.h"
#include "ui_types.h"

namespace Toolkit {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

struct CTextStyle {
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Center;
  bool wordWrap = false;
  bool endEllipsis = false;
};

// Sets the quality modes every drawing of the toolkit uses.
void PrepareGraphics(Gdiplus::Graphics& graphics);

// Radius in pixels per axis; 0 draws square corners.
void FillRoundRect(Gdiplus::Graphics& graphics, const RECT& rc, Colour colour, SIZE radius);
// A left-to-right gradient from `from` to `to`.
void FillGradientRoundRect(Gdiplus::Graphics& graphics, const RECT& rc, Colour from, Colour to,
                           SIZE radius);
// Border widths per side; with a radius, a rounded frame as wide as the widest side.
void DrawBorder(Gdiplus::Graphics& graphics, const RECT& rc, Colour colour, const RECT& widths,
                SIZE radius);

// Draws the image into the control rectangle rc following the spec (see
// image.h); lengths scale with `scale` percent.
void DrawSkinImage(Gdiplus::Graphics& graphics, const RECT& rc, const CImageData& image,
                   const CImageSpec& spec, int scale);

void DrawTextIn(Gdiplus::Graphics& graphics, const RECT& rc, const std::wstring& text,
                const Gdiplus::Font& font, Colour colour, const CTextStyle& style);

// The size the text takes when laid out in at most width × height pixels
// (word-wrapped at width when the style wraps), rounded up to whole pixels.
SIZE MeasureText(const std::wstring& text, const Gdiplus::Font& font, const CTextStyle& style,
                 int width, int height);

}  // namespace Toolkit
