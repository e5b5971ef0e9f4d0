// The shipped skin as drawn: pixels of the install window's surface at the
// scales a user meets (the frame's white content area, the disabled look of
// "Install Now").
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "dpi.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "shipped_skin_fixture.h"
#include "ui_test_support.h"

namespace {

// The content's top-left corner inside the shadow band (never scaled).
constexpr int kContentLeft = 39;
constexpr int kContentTop = 27;
constexpr int kContentBottom = 51;

struct Surface {
  std::vector<uint32_t> pixels;
  SIZE size = {0, 0};
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * size.cx + x]; }
};

Surface Paint(Toolkit::CPaintManagerUI& pm) {
  pm.Invalidate();
  pm.PaintNow();
  Surface surface;
  EXPECT_TRUE(pm.CopySurface(surface.pixels, surface.size));
  return surface;
}

class ShippedSkinPixels : public ShippedSkinFixture<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    ShippedSkinFixture::SetUp();
    if (HasFatalFailure()) return;
    Toolkit::CDPI::SetAllScale(GetParam());
    window = new ProbeWindow(L"main_window", true);
    window->CreateMainWindow();
    PumpMessages(100);
  }
  void TearDown() override {
    if (window && ::IsWindow(*window)) ::DestroyWindow(*window);
    ShippedSkinFixture::TearDown();
  }

  UITestApp app{L"--lang=en"};
  ProbeWindow* window = nullptr;
};

TEST_P(ShippedSkinPixels, ContentAboveTheCaptionButtonsIsPlainWhite) {
  Toolkit::CPaintManagerUI& pm = window->GetPaintManager();
  ASSERT_EQ(pm.GetScale(), GetParam());
  const Surface surface = Paint(pm);
  ASSERT_GT(surface.size.cy, kContentTop + pm.Scale(40));
  // From the content's top edge down through the title bar, across the left
  // half: nothing but the frame's white middle. A seam of the nine-part frame
  // (its top row ends 34 pixels down) would cross this band as a darker row.
  const int radius = pm.Scale(8);
  // The frame's white starts one row below the content's edge (the content
  // covers the shadow's inner edge); the rounded corners stay out sideways.
  for (int y = kContentTop + 1; y < kContentTop + pm.Scale(40); ++y) {
    for (int x = kContentLeft + radius; x < surface.size.cx / 2; ++x) {
      ASSERT_EQ(surface.At(x, y), 0xFFFFFFFFu) << "at " << x << "," << y;
    }
  }
  // The same below the last control, down to where the bottom row of the
  // frame (58 pixels high) meets the stretched middle and on to the content's
  // bottom edge.
  const int contentBottom = surface.size.cy - kContentBottom;
  for (int y = contentBottom - pm.Scale(15); y < contentBottom - 1; ++y) {
    for (int x = kContentLeft + radius; x < surface.size.cx / 2; ++x) {
      ASSERT_EQ(surface.At(x, y), 0xFFFFFFFFu) << "at " << x << "," << y;
    }
  }
}

TEST_P(ShippedSkinPixels, DisabledInstallButtonIsNoLongerTheActiveBlue) {
  Toolkit::CPaintManagerUI& pm = window->GetPaintManager();
  Toolkit::CControlUI* install = pm.FindControl(L"start_install");
  ASSERT_NE(install, nullptr);
  auto edgeColour = [&] {
    const Surface surface = Paint(pm);
    const RECT rc = install->GetPos();
    // Left of the centred text, away from the rounded corners.
    return surface.At(rc.left + pm.Scale(6), (rc.top + rc.bottom) / 2);
  };
  EXPECT_EQ(edgeColour(), 0xFF3370FFu);
  install->SetEnabled(false);
  EXPECT_EQ(edgeColour(), 0xFFBACEFDu) << "the skin's disabled colour";
}

INSTANTIATE_TEST_SUITE_P(Scales, ShippedSkinPixels, ::testing::Values(100, 150, 200));

// Pixels of rc (from its left + skipLeft) that are not the background colour.
int InkPixels(const Surface& surface, RECT rc, int skipLeft, uint32_t background) {
  int ink = 0;
  for (int y = rc.top; y < rc.bottom; ++y) {
    for (int x = rc.left + skipLeft; x < rc.right; ++x) {
      if (surface.At(x, y) != background) ++ink;
    }
  }
  return ink;
}

// The texts of the buttons are drawn, whatever fonts the system has. CTest
// also runs these cases in a prefix without the skin's face nor a substitute
// for it (ShippedSkinTextWithoutFontSubstitute).
class ShippedSkinText : public ShippedSkinFixture<::testing::TestWithParam<const wchar_t*>> {};

TEST_P(ShippedSkinText, InstallButtonAndOptionsSwitchShowTheirText) {
  UITestApp app(GetParam());
  auto* window = new ProbeWindow(L"main_window", true);
  window->CreateMainWindow();
  WindowGuard guard(*window);
  Toolkit::CPaintManagerUI& pm = window->GetPaintManager();
  const Surface surface = Paint(pm);
  // White letters on the blue button; blue letters beside the switch's arrow.
  const RECT install = pm.FindControl(L"start_install")->GetPos();
  EXPECT_GT(InkPixels(surface, install, pm.Scale(4), 0xFF3370FFu), 40) << "no text on the button";
  const RECT options = pm.FindControl(L"option_switch")->GetPos();
  EXPECT_GT(InkPixels(surface, options, pm.Scale(14), 0xFFFFFFFFu), 20) << "no text by the switch";
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedSkinText,
                         ::testing::Values(L"--lang=en", L"--lang=cn", L"--lang=jp"));

}  // namespace
