// Windows built from layouts: creation, notifications, the scale message and
// the fixed-scale order, images and fonts per scale, the layered surface.
#include <gtest/gtest.h>

#include "base/unique_resource.h"
#include "button.h"
#include "dpi.h"
#include "font.h"
#include "label.h"
#include "message_pump.h"
#include "progress.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

// The forced scale belongs to the process, so it is reset before and after each test. The skin is
// a member, so each test starts with a folder that holds no layouts of another test.
class ToolkitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
  }
  void TearDown() override { CDPI::ResetForTests(); }
  TestSkin skin;
};

// Pixels are 0xAARRGGBB, so the top byte is the alpha.
uint8_t Alpha(uint32_t pixel) { return static_cast<uint8_t>(pixel >> 24); }

}  // namespace

TEST_F(ToolkitWindow, CreationSizesFromLayoutAndRaisesWindowInit) {
  skin.AddLayout(L"w.xml", R"(<Window size="320,240"><VerticalLayout name="root"/></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(), nullptr);
  // Open asks for 200 by 100, so a client area of 320 by 240 shows that the layout's size
  // attribute wins.
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 320);
  EXPECT_EQ(client.cy, 240);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION, 0);
  // The notification arrives through the message queue and has no sender, hence the null pointer.
  ASSERT_TRUE(PumpUntil([&] { return window.Count(kNotifyWindowInit, nullptr) > 0; }));
  // Pumps on after the first notification so that a second one would be counted.
  PumpMessages(50);
  EXPECT_EQ(window.Count(kNotifyWindowInit, nullptr), 1u);
  // The class name is the layout's tag followed by "UI".
  EXPECT_EQ(window.GetPaintManager().FindControl(L"root")->GetClass(), L"VerticalLayoutUI");
  EXPECT_EQ(window.GetPaintManager().FindControl(L"nothing"), nullptr);
}

// The message packs both scales into its wParam: the old one in the low word and the new one in
// the high word.
TEST_F(ToolkitWindow, ScaleChangeSendsOldAndNewScale) {
  skin.AddLayout(L"w.xml", R"(<Window size="300,200"><VerticalLayout/></Window>)");
  TestWindow window(L"w.xml");
  window.setDpiAnswer = 1;  // the window takes care of its size itself
  ASSERT_NE(window.Open(), nullptr);
  CPaintManagerUI& pm = window.GetPaintManager();
  pm.SetScale(150);
  ASSERT_EQ(window.scaleMessages.size(), 1u);
  EXPECT_EQ(LOWORD(window.scaleMessages[0]), 100);
  EXPECT_EQ(HIWORD(window.scaleMessages[0]), 150);
  // With an answer of 0 the width would follow the scale, as SetAllScaleReachesOpenWindows shows;
  // here it stays at 300 instead of growing to 450.
  EXPECT_EQ(ClientSize(window).cx, 300) << "an answer of 1 keeps the window's size";
  EXPECT_EQ(pm.Scale(640), 960);
  EXPECT_EQ(pm.ScaleBack(961), 641);

  // 144 * 100 / 96 = 150, the scale already in force.
  pm.SetDPI(144);  // the same scale: no message
  pm.SetScale(0);  // ignored
  EXPECT_EQ(window.scaleMessages.size(), 1u);
  pm.SetDPI(192);
  ASSERT_EQ(window.scaleMessages.size(), 2u);
  // The old value is the scale of the previous change, not the initial 100.
  EXPECT_EQ(LOWORD(window.scaleMessages[1]), 150);
  EXPECT_EQ(HIWORD(window.scaleMessages[1]), 200);
  EXPECT_EQ(pm.GetScale(), 200);
}

// Each row removes the strongest remaining source, so the expected scale shows which one comes
// next. DPI values are converted to percent: 120 gives 125 and 144 gives 150.
TEST_F(ToolkitWindow, FixedScaleOrder) {
  struct Case {
    const char* windowAttributes;
    int forcedDpi;
    int forcedScale;
    bool fixed;
    int scale;
  } cases[] = {
      {R"(dpi="120" scale="175")", 144, 200, true, 125},  // the window's own DPI first
      {R"(dpi="0" scale="175")", 144, 200, true, 175},    // 0 counts as not fixed
      {"", 144, 200, true, 150},                          // then the process DPI
      {"", 0, 200, true, 200},                            // then the process scale
      {"", 0, 0, false, 100},
  };
  for (const Case& c : cases) {
    // Without the reset, a forced value from the previous row would still be set in the rows that
    // expect none.
    CDPI::ResetForTests();
    // A zero in the table means that the setter is not called, which leaves the value unset.
    if (c.forcedDpi) CDPI::SetAllDPI(c.forcedDpi);
    if (c.forcedScale) CDPI::SetAllScale(c.forcedScale);
    // The same file is rewritten for each row, so this must happen before the row's window is
    // opened.
    skin.AddLayout(L"w.xml", std::string("<Window size=\"200,100\" ") + c.windowAttributes +
                                 "><VerticalLayout/></Window>");
    TestWindow window(L"w.xml");
    ASSERT_NE(window.Open(false), nullptr);
    EXPECT_EQ(window.GetPaintManager().ApplyFixedScale(), c.fixed) << c.windowAttributes;
    EXPECT_EQ(window.GetPaintManager().GetScale(), c.scale) << c.windowAttributes;
  }
}

// The windows are hidden and no messages are pumped, so the new scale must reach them during the
// call itself. setDpiAnswer keeps its default of 0, so the toolkit resizes the window: 200 * 125 /
// 100 = 250.
TEST_F(ToolkitWindow, SetAllScaleReachesOpenWindows) {
  skin.AddLayout(L"w.xml", R"(<Window size="200,100"><VerticalLayout/></Window>)");
  TestWindow first(L"w.xml");
  TestWindow second(L"w.xml");
  ASSERT_NE(first.Open(false), nullptr);
  ASSERT_NE(second.Open(false), nullptr);
  CDPI::SetAllScale(125);
  EXPECT_EQ(first.GetPaintManager().GetScale(), 125);
  EXPECT_EQ(second.GetPaintManager().GetScale(), 125);
  EXPECT_EQ(ClientSize(first).cx, 250);
}

// The widths differ between the variants, so they prove which file the pixels came from,
// independently of the reported name.
TEST_F(ToolkitWindow, ImageVariantPerScale) {
  skin.AddLayout(L"w.xml", R"(<Window size="200,100"><VerticalLayout/></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(false), nullptr);
  CPaintManagerUI& pm = window.GetPaintManager();
  struct Case {
    int scale;
    const wchar_t* image;
    const wchar_t* file;
    int width;
  } cases[] = {
      {100, L"images/variant.png", L"images/variant.png", 10},
      {150, L"images/variant.png", L"images/variant@200.png", 20},
      {250, L"images/variant.png", L"images/variant@300.png", 30},
      {250, L"images/only200.png", L"images/only200@200.png", 20},  // no @300 variant
      {125, L"images/only200.png", L"images/only200.png", 8},
  };
  // One window goes through all rows, so the image must be chosen again after each scale change.
  // At 250 only200.png has no @300 file and falls back to @200; at 125, below the limit of 130,
  // the plain file is used although @200 exists.
  for (const Case& c : cases) {
    pm.SetScale(c.scale);
    const CImageData* image = pm.GetImage(c.image);
    ASSERT_NE(image, nullptr) << c.scale;
    EXPECT_EQ(image->file, c.file) << c.scale;
    EXPECT_EQ(image->width, c.width) << c.scale;
  }
  // A missing file gives null, not an empty image.
  EXPECT_EQ(pm.GetImage(L"images/missing.png"), nullptr);
}

// Asks for a face that is not installed, then checks with GDI that the replacement has a glyph for
// each character of a mixed Chinese and Japanese sample.
TEST_F(ToolkitWindow, MissingFontFaceFallsBackToOneWithChineseAndJapanese) {
  const std::wstring face = ResolveFontFace(L"No Such Face Tavik");
  ASSERT_FALSE(face.empty());
  LOGFONTW lf = {};
  lf.lfHeight = -16;
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  Utils::UniqueGdiObject font(::CreateFontIndirectW(&lf));
  Utils::UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  // Declared after the font and the device context, so it is destroyed before them; a font should
  // not be deleted while it is selected.
  Utils::ScopedSelectObject select(dc.get(), font.get());
  const wchar_t text[] = L"\x7ACB\x5373\x5B89\x88C5\x30A4\x30F3\x30B9\x30C8\x30FC\x30EB";
  // ARRAYSIZE counts the terminating null, so one is subtracted to leave the ten characters.
  WORD glyphs[ARRAYSIZE(text) - 1] = {};
  ASSERT_NE(
      ::GetGlyphIndicesW(dc.get(), text, ARRAYSIZE(text) - 1, glyphs, GGI_MARK_NONEXISTING_GLYPHS),
      GDI_ERROR);
  // With GGI_MARK_NONEXISTING_GLYPHS, GDI reports 0xFFFF for a character that the font lacks.
  for (WORD glyph : glyphs)
    EXPECT_NE(glyph, 0xFFFF) << "face " << std::string(face.begin(), face.end());
}

// The sample points follow from the padding 39,27,39,51 in a 280 by 240 window: the content spans
// x 39 to 241 and y 27 to 189, and the 40 pixel high button fills y 27 to 67. Changing the
// padding, the size or the button's height moves the points below.
TEST_F(ToolkitWindow, LayeredSurfaceCarriesTheShadowAlpha) {
  skin.AddLayout(L"w.xml", R"(<Window size="280,240" bktrans="true">
    <VerticalLayout name="background" bkimage="file='images/frame.png' corner='46,34,46,58'">
      <VerticalLayout name="content" padding="39,27,39,51" paddingnoscale="true">
        <Button name="ok" height="40" bkcolor="#FF3370FF" radius="3,3" text="OK" textcolor="#FFFFFFFF"/>
      </VerticalLayout>
    </VerticalLayout></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_NE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  // Paints at once, so the surface can be copied without waiting for a paint message.
  window.GetPaintManager().PaintNow();
  std::vector<uint32_t> pixels;
  SIZE size = {};
  ASSERT_TRUE(window.GetPaintManager().CopySurface(pixels, size));
  ASSERT_EQ(size.cx, 280);
  ASSERT_EQ(size.cy, 240);
  // Rows are stored from the top with size.cx pixels each. The cast makes the index arithmetic use
  // size_t.
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * size.cx + x]; };
  EXPECT_EQ(Alpha(at(0, 0)), 0) << "outside the shadow";
  // Lies below the button, so the white comes from the middle of the frame image.
  EXPECT_EQ(at(140, 150), 0xFFFFFFFFu) << "white content";
  // One pixel below the content's bottom edge at 189, where the shadow must be partly transparent.
  const uint8_t shadow = Alpha(at(140, 190));
  EXPECT_GT(shadow, 0) << "the shadow below the content";
  EXPECT_LT(shadow, 255);
  // The button's blue fills its area inside the unscaled padding.
  EXPECT_EQ(at(60, 40), 0xFF3370FFu);
  // The stretched middle parts meet their borders without seams.
  for (int x = 40; x < 240; ++x) ASSERT_EQ(Alpha(at(x, 100)), 255) << x;
  // Starts at 67, directly below the button, and stops just before the content ends at 189.
  for (int y = 67; y < 188; ++y) ASSERT_EQ(Alpha(at(140, y)), 255) << y;
  // Premultiplied: no colour channel exceeds the alpha.
  for (uint32_t pixel : pixels) {
    // The casts below keep the low byte: shifted by 16 that is red, unshifted it is blue.
    const uint8_t a = Alpha(pixel);
    ASSERT_LE(static_cast<uint8_t>(pixel >> 16), a);
    ASSERT_LE(static_cast<uint8_t>(pixel), a);
  }
}

// Without bktrans the window must not get the layered style, and its surface holds the background
// colour with full alpha.
TEST_F(ToolkitWindow, OpaqueWindowWithoutBktrans) {
  skin.AddLayout(L"w.xml",
                 R"(<Window size="100,80"><VerticalLayout bkcolor="#FF102030"/></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(), nullptr);
  EXPECT_EQ(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  ::UpdateWindow(window);
  std::vector<uint32_t> pixels;
  SIZE size = {};
  // CopySurface can fail until the window has been painted, so it is repeated while messages are
  // pumped.
  ASSERT_TRUE(PumpUntil([&] { return window.GetPaintManager().CopySurface(pixels, size); }));
  // The pixel at (50, 50) in rows of 100.
  EXPECT_EQ(pixels[50 * 100 + 50], 0xFF102030u);
}

// The row gives each of the first three controls 50 pixels, so b covers x 0 to 50, l 50 to 100 and
// p 100 to 150. The layout without a width takes the remaining 50.
TEST_F(ToolkitWindow, ControlsFoundByPointAndAttributesByName) {
  skin.AddLayout(L"w.xml", R"(<Window size="200,100">
    <HorizontalLayout name="row">
      <Button name="b" width="50"/>
      <Label name="l" width="50"/>
      <Progress name="p" width="50" min="0" max="100" value="50"/>
      <HorizontalLayout name="empty"/>
    </HorizontalLayout></Window>)");
  TestWindow window(L"w.xml");
  ASSERT_NE(window.Open(false), nullptr);
  CPaintManagerUI& pm = window.GetPaintManager();
  EXPECT_EQ(pm.FindControl(POINT{10, 10})->GetName(), L"b");
  EXPECT_EQ(pm.FindControl(POINT{60, 10})->GetClass(), L"LabelUI");
  EXPECT_EQ(pm.FindControl(POINT{110, 10})->GetClass(), L"ProgressUI");
  EXPECT_EQ(pm.FindControl(POINT{160, 10})->GetName(), L"empty");
  // Lies outside the 200 pixel wide window, so no control is found.
  EXPECT_EQ(pm.FindControl(POINT{500, 10}), nullptr);
  // A hidden control gives up its space. The lookup must already see the new positions, although
  // no messages are pumped in between.
  pm.FindControl(L"b")->SetVisible(false);
  EXPECT_EQ(pm.FindControl(POINT{10, 10})->GetName(), L"l") << "the label moved left";

  CControlUI* label = pm.FindControl(L"l");
  // SetAttribute returns whether the control knows the attribute name; the getters then confirm
  // that the value was applied.
  EXPECT_TRUE(label->SetAttribute(L"bordercolor", L"#FFDFE0E3"));
  EXPECT_EQ(label->GetBorderColor(), 0xFFDFE0E3u);
  EXPECT_TRUE(label->SetAttribute(L"padding", L"7,2,0,1"));
  EXPECT_EQ(label->GetPadding().left, 7);
  EXPECT_TRUE(label->SetAttribute(L"enabled", L"false"));
  EXPECT_FALSE(label->IsEnabled());
  EXPECT_TRUE(label->SetAttribute(L"text", L"hello"));
  EXPECT_EQ(label->GetText(), L"hello");
  EXPECT_FALSE(label->SetAttribute(L"nosuchattribute", L"1"));
  // The cast is unchecked and relies on the layout declaring p as a Progress.
  auto* progress = static_cast<CProgressUI*>(pm.FindControl(L"p"));
  EXPECT_EQ(progress->GetValue(), 50);
  progress->SetValue(150);
  EXPECT_EQ(progress->GetValue(), 100) << "kept within the range";
}
