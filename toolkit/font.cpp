#include "font.h"

#include "gdiplus_session.h"
#include "ui_types.h"

namespace Toolkit {

namespace {

// Faces that carry Chinese and Japanese glyphs, most common first.
const wchar_t* const kFallbackFaces[] = {
    L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun",    L"NSimSun",
    L"Meiryo",          L"Yu Gothic UI",       L"MS Gothic", L"Arial Unicode MS",
};

bool FaceInstalled(const std::wstring& face) {
  if (face.empty()) return false;
  Gdiplus::FontFamily family(face.c_str());
  return family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable();
}

}  // namespace

std::wstring ResolveFontFace(const std::wstring& requested) {
  if (!EnsureGdiplus()) return std::wstring();
  if (FaceInstalled(requested)) return requested;
  for (const wchar_t* face : kFallbackFaces) {
    if (FaceInstalled(face)) return face;
  }
  return std::wstring();
}

std::unique_ptr<Gdiplus::Font> CreateScaledFont(const CFontSpec& spec, int scale) {
  if (!EnsureGdiplus()) return nullptr;
  const int style = spec.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
  int pixels = MulDivRound(spec.size, scale, 100);
  if (pixels <= 0) pixels = 1;
  const std::wstring face = ResolveFontFace(spec.face);
  std::unique_ptr<Gdiplus::Font> font;
  if (!face.empty()) {
    Gdiplus::FontFamily family(face.c_str());
    font = std::make_unique<Gdiplus::Font>(&family, static_cast<Gdiplus::REAL>(pixels), style,
                                           Gdiplus::UnitPixel);
  }
  if (!font || font->GetLastStatus() != Gdiplus::Ok) {
    font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                           static_cast<Gdiplus::REAL>(pixels), style,
                                           Gdiplus::UnitPixel);
  }
  return font;
}

}  // namespace Toolkit
