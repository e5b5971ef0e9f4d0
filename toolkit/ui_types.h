// Small value helpers of the toolkit: scaling arithmetic, rectangles and the
// parsing of attribute values written in layouts.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace Toolkit {

// Colours are 0xAARRGGBB.
using Colour = DWORD;

// x * numerator / denominator rounded to the nearest integer, halves away from
// zero: the system's MulDiv, except that a zero denominator gives 0.
int MulDivRound(int x, int numerator, int denominator);

// The scale percent that a DPI value stands for (96 DPI is 100 %).
int ScaleFromDpi(int dpi);

RECT MakeRect(int left, int top, int right, int bottom);
bool IsRectEmptyOrInverted(const RECT& rc);
bool RectsIntersect(const RECT& a, const RECT& b);
bool RectContains(const RECT& rc, POINT pt);
int RectWidth(const RECT& rc);
int RectHeight(const RECT& rc);

// "#AARRGGBB", "#RRGGBB" (opaque), with or without '#' or "0x". False when the
// text is not such a number.
bool ParseColour(const std::wstring& text, Colour& out);

// "true", "1" and "yes" (any case) are true; everything else is false.
bool ParseBool(const std::wstring& text);

// A decimal integer; false when the text holds no digits or stray characters.
bool ParseInt(const std::wstring& text, int& out);

// Comma-separated integers, at most `count`; missing or unreadable values are 0.
std::vector<int> ParseIntList(const std::wstring& text, size_t count);

// "left,top,right,bottom" with missing values 0.
RECT ParseRect(const std::wstring& text);
// "cx,cy" with missing values 0.
SIZE ParseSize(const std::wstring& text);

// Lower-cased copy (ASCII letters only; attribute names are ASCII).
std::wstring AsciiLower(const std::wstring& text);

}  // namespace Toolkit
