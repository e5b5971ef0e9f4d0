// Fonts declared by a layout: face, size in pixels (the em height at scale
// 100), bold. A face that the system lacks is replaced by the first installed
// face of a list that covers Chinese and Japanese.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

#include <memory>
#include <string>

namespace Toolkit {

struct CFontSpec {
  std::wstring face = L"Microsoft YaHei";
  int size = 12;
  bool bold = false;
};

// The installed face for `requested`: itself when the system has it, else the
// first installed fallback face; empty when none at all is installed.
std::wstring ResolveFontFace(const std::wstring& requested);

// The font at a scale percent (size = MulDiv(spec.size, scale, 100) pixels);
// never null once GDI+ runs (falls back to the generic sans-serif family).
std::unique_ptr<Gdiplus::Font> CreateScaledFont(const CFontSpec& spec, int scale);

}  // namespace Toolkit
