#include "font.h"

#include <cwchar>
#include <vector>

#include "base/unique_resource.h"
#include "gdiplus_session.h"
#include "log_sink.h"
#include "ui_types.h"

namespace Toolkit {

namespace {

// Faces that carry Chinese and Japanese glyphs, most common first.
const wchar_t* const kFallbackFaces[] = {
    L"Microsoft YaHei", L"Microsoft YaHei UI", L"SimSun",    L"NSimSun",
    L"Meiryo",          L"Yu Gothic UI",       L"MS Gothic", L"Arial Unicode MS",
};

// Text that a face for the layouts must draw: Chinese, Japanese and Latin.
constexpr wchar_t kCjkProbe[] = L"\u7acb\u5373\u4eca\u30a4A";
constexpr wchar_t kLatinProbe[] = L"Aa";

bool FaceInstalled(const std::wstring& face) {
  if (face.empty()) return false;
  Gdiplus::FontFamily family(face.c_str());
  return family.GetLastStatus() == Gdiplus::Ok && family.IsAvailable();
}

// Whether the face itself (not a substitute the system picks for it) has a
// glyph for every character of probe.
bool FaceHasGlyphs(const std::wstring& face, const wchar_t* probe) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  LOGFONTW description = {};
  description.lfHeight = -12;
  description.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(description.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  Utils::UniqueGdiObject font(::CreateFontIndirectW(&description));
  Utils::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  if (!font || !dc) return false;
  Utils::ScopedSelectObject selection(dc.get(), font.get());
  wchar_t chosen[LF_FACESIZE] = {};
  ::GetTextFaceW(dc.get(), LF_FACESIZE, chosen);
  if (_wcsicmp(chosen, face.c_str()) != 0) return false;
  const int count = static_cast<int>(wcslen(probe));
  std::vector<WORD> glyphs(static_cast<size_t>(count), 0xFFFF);
  if (::GetGlyphIndicesW(dc.get(), probe, count, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS) ==
      GDI_ERROR) {
    return false;
  }
  for (WORD glyph : glyphs) {
    if (glyph == 0xFFFF) return false;
  }
  return true;
}

// The face of the system's message font, when GDI+ can draw with it.
std::wstring MessageFontFace() {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return {};
  const std::wstring face = metrics.lfMessageFont.lfFaceName;
  return FaceInstalled(face) ? face : std::wstring();
}

// The first installed family that draws Chinese, Japanese and Latin text,
// else the first that draws Latin text; empty when there is none.
std::wstring FirstInstalledFaceWithGlyphs() {
  Gdiplus::InstalledFontCollection installed;
  const INT count = installed.GetFamilyCount();
  if (count <= 0) return {};
  std::vector<Gdiplus::FontFamily> families(static_cast<size_t>(count));
  INT found = 0;
  if (installed.GetFamilies(count, families.data(), &found) != Gdiplus::Ok) return {};
  std::vector<std::wstring> names;
  for (INT i = 0; i < found; ++i) {
    wchar_t name[LF_FACESIZE] = {};
    if (families[i].GetFamilyName(name) == Gdiplus::Ok && name[0]) names.emplace_back(name);
  }
  for (const wchar_t* probe : {kCjkProbe, kLatinProbe}) {
    for (const std::wstring& name : names) {
      if (FaceHasGlyphs(name, probe)) return name;
    }
  }
  return {};
}

// The face for a layout whose own face and every listed one are missing:
// the message font when it has the glyphs, else any installed face that has
// them. Looked up once per process; the installed fonts do not change while
// the installer runs.
std::wstring LastResortFace() {
  static const std::wstring face = [] {
    const std::wstring message = MessageFontFace();
    std::wstring chosen = FaceHasGlyphs(message, kCjkProbe) ? message : FirstInstalledFaceWithGlyphs();
    if (chosen.empty()) chosen = message;
    ToolkitLog(LogLevel::Warning, L"ResolveFontFace, no listed face is installed, drawing with '%s'",
               chosen.c_str());
    return chosen;
  }();
  return face;
}

}  // namespace

std::wstring ResolveFontFace(const std::wstring& requested) {
  if (!EnsureGdiplus()) return std::wstring();
  if (FaceInstalled(requested)) return requested;
  for (const wchar_t* face : kFallbackFaces) {
    if (FaceInstalled(face)) return face;
  }
  return LastResortFace();
}

std::unique_ptr<Gdiplus::Font> CreateScaledFont(const CFontDescription& description, int scale) {
  if (!EnsureGdiplus()) return nullptr;
  const int style = description.bold ? Gdiplus::FontStyleBold : Gdiplus::FontStyleRegular;
  int pixels = MulDivRound(description.size, scale, 100);
  if (pixels <= 0) pixels = 1;
  const std::wstring face = ResolveFontFace(description.face);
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
