// Fonts declared by a layout: face, size in pixels (the em height at scale
// 100), bold. A face that the system lacks is replaced by the first installed
// face of a list that covers Chinese and Japanese; when none of them is
// installed, by the system's message font if it draws Chinese and Japanese,
// else by the first installed face that does (or at least draws Latin text).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "gdiplus_headers.h"

namespace Toolkit {

struct CFontDescription {
  std::wstring face = L"Microsoft YaHei";
  int size = 12;
  bool bold = false;
};

// The installed face for `requested`: itself when the system has it, else the
// first installed fallback face (see above); empty only when the system has
// no font at all.
std::wstring ResolveFontFace(const std::wstring& requested);

// The font at a scale percent (size = MulDiv(description.size, scale, 100) pixels);
// never null once GDI+ runs (falls back to the generic sans-serif family).
std::unique_ptr<Gdiplus::Font> CreateScaledFont(const CFontDescription& description, int scale);

}  // namespace Toolkit
