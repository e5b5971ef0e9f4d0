/*
 * Turns the text of layout attributes into numbers, colours, rectangles and sizes, and does the
 * integer scaling and rectangle tests. ParseRect and ParseSize go through ParseIntList, which cuts
 * the text at commas and hands each piece to ParseInt. ParseInt and ParseColour return false on
 * bad text and leave the output untouched, while a list turns a bad piece into 0.
 */
#include "ui_types.h"

#include <cwchar>
#include <cwctype>

namespace Toolkit {

int MulDivRound(int x, int numerator, int denominator) {
  // MulDiv itself returns -1 for a zero denominator, and also when the result overflows.
  if (denominator == 0) return 0;
  return ::MulDiv(x, numerator, denominator);
}

int ScaleFromDpi(int dpi) { return MulDivRound(dpi, 100, 96); }

RECT MakeRect(int left, int top, int right, int bottom) {
  RECT rc;
  rc.left = left;
  rc.top = top;
  rc.right = right;
  rc.bottom = bottom;
  return rc;
}

bool IsRectEmptyOrInverted(const RECT& rc) { return rc.right <= rc.left || rc.bottom <= rc.top; }

// The comparisons are strict, so rectangles that merely share an edge do not intersect.
bool RectsIntersect(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Right and bottom edges are excluded, so a point on a shared edge belongs to one neighbour.
bool RectContains(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

int RectWidth(const RECT& rc) { return rc.right - rc.left; }
int RectHeight(const RECT& rc) { return rc.bottom - rc.top; }

bool ParseColour(const std::wstring& text, Colour& out) {
  std::wstring digits = text;
  if (!digits.empty() && digits[0] == L'#') {
    digits.erase(0, 1);
  } else if (digits.size() > 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X')) {
    digits.erase(0, 2);
  }
  // Eight hexadecimal digits are the most that fit in 32 bits.
  if (digits.empty() || digits.size() > 8) return false;
  for (wchar_t c : digits) {
    if (!std::iswxdigit(c)) return false;
  }
  Colour value = static_cast<Colour>(std::wcstoul(digits.c_str(), nullptr, 16));
  if (digits.size() <= 6) value |= 0xFF000000u;
  out = value;
  return true;
}

bool ParseBool(const std::wstring& text) {
  const std::wstring lower = AsciiLower(text);
  return lower == L"true" || lower == L"1" || lower == L"yes";
}

bool ParseInt(const std::wstring& text, int& out) {
  size_t i = 0;
  while (i < text.size() && text[i] == L' ') ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
  const size_t digitsStart = i;
  long long value = 0;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    value = value * 10 + (text[i] - L'0');
    // Clamping after each digit keeps long input from overflowing. Negative numbers therefore stop
    // at -2147483647.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    ++i;
  }
  // Rejects blank text and a lone sign.
  if (i == digitsStart) return false;
  while (i < text.size() && text[i] == L' ') ++i;
  if (i != text.size()) return false;
  out = static_cast<int>(text[start] == L'-' ? -value : value);
  return true;
}

std::vector<int> ParseIntList(const std::wstring& text, size_t count) {
  std::vector<int> values(count, 0);
  size_t index = 0;
  size_t begin = 0;
  // Text that ends in a comma leaves an empty last piece, which stays 0. For "0,18" the second
  // piece ends at 4, so begin becomes 5 and the loop stops.
  while (index < count && begin <= text.size()) {
    size_t end = text.find(L',', begin);
    if (end == std::wstring::npos) end = text.size();
    int value = 0;
    if (ParseInt(text.substr(begin, end - begin), value)) values[index] = value;
    ++index;
    begin = end + 1;
  }
  return values;
}

RECT ParseRect(const std::wstring& text) {
  const std::vector<int> v = ParseIntList(text, 4);
  return MakeRect(v[0], v[1], v[2], v[3]);
}

SIZE ParseSize(const std::wstring& text) {
  const std::vector<int> v = ParseIntList(text, 2);
  SIZE size;
  size.cx = v[0];
  size.cy = v[1];
  return size;
}

std::wstring AsciiLower(const std::wstring& text) {
  std::wstring lower = text;
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

}  // namespace Toolkit
