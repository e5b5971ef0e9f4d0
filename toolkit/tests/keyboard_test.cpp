// The keyboard as the system delivers it (key messages posted to the window):
// the focus order with tab indexes, hidden and disabled controls left out,
// Space and Enter on the focused control, Enter on the default button, and
// the focus ring drawn only once the keyboard is used.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/string_util.h"
#include "button.h"
#include "dpi.h"
#include "focus_order.h"
#include "message_pump.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

const char kLayout[] = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <Button name="close" float="true" pos="270,4,290,24"/>
    <Button name="second" float="true" pos="20,20,120,60" tabindex="2" text="Second"/>
    <Button name="first" float="true" pos="140,20,240,60" tabindex="1" default="true" text="First"/>
    <Button name="off" float="true" pos="20,70,120,90" tabindex="3" enabled="false"/>
    <VerticalLayout name="hidden" float="true" pos="140,70,240,90" visible="false">
      <Button name="inside"/>
    </VerticalLayout>
    <Option name="check" float="true" pos="20,120,120,150" tabindex="4"/>
  </VerticalLayout></Window>)";

class ToolkitKeyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
    skin.AddLayout(L"keys.xml", kLayout);
    ASSERT_NE(window.Open(), nullptr);
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    PumpUntil([&] { return window.Count(kNotifyWindowInit, nullptr) > 0; });
    window.notifications.clear();
  }

  void Key(WPARAM key) {
    ::PostMessageW(window, WM_KEYDOWN, key, 0);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    PumpMessages(50);
  }
  CPaintManagerUI& pm() { return window.GetPaintManager(); }
  CControlUI* Find(const wchar_t* name) { return pm().FindControl(name); }

  TestSkin skin;
  TestWindow window{L"keys.xml"};
};

}  // namespace

TEST_F(ToolkitKeyboard, TabFollowsTabIndexesThenTreeOrderAndWraps) {
  const std::vector<CControlUI*> order = FocusOrder(pm().GetRoot());
  const std::vector<CControlUI*> expected = {Find(L"first"), Find(L"second"), Find(L"check"),
                                             Find(L"close")};
  EXPECT_EQ(order, expected) << "disabled and hidden controls take no focus";
  EXPECT_EQ(pm().GetFocus(), nullptr) << "no control has the focus at first";
  for (CControlUI* control : {Find(L"first"), Find(L"second"), Find(L"check"), Find(L"close"),
                              Find(L"first")}) {
    Key(VK_TAB);
    EXPECT_EQ(pm().GetFocus(), control) << Utils::WideToUtf8(control->GetName());
  }
  ASSERT_TRUE(pm().MoveFocus(false));
  EXPECT_EQ(pm().GetFocus(), Find(L"close")) << "backwards wraps too";
  EXPECT_TRUE(window.notifications.empty()) << "moving the focus presses nothing";
}

TEST_F(ToolkitKeyboard, SpaceAndEnterPressTheFocusedControl) {
  auto* check = static_cast<COptionUI*>(Find(L"check"));
  pm().SetFocus(check);
  Key(VK_SPACE);
  EXPECT_TRUE(check->IsSelected());
  Key(VK_RETURN);
  EXPECT_FALSE(check->IsSelected());
  EXPECT_EQ(window.Count(kNotifySelectChanged, check), 2u);
  pm().SetFocus(Find(L"second"));
  Key(VK_SPACE);
  Key(VK_RETURN);
  EXPECT_EQ(window.Count(kNotifyClick, Find(L"second")), 2u);
  EXPECT_FALSE(static_cast<CButtonUI*>(Find(L"second"))->IsPushed());
}

TEST_F(ToolkitKeyboard, EnterWithoutAFocusedControlPressesTheDefaultButton) {
  Key(VK_RETURN);
  EXPECT_EQ(window.Count(kNotifyClick, Find(L"first")), 1u);
  // A hidden focused control gives the keys to the default button again.
  pm().SetFocus(Find(L"second"));
  Find(L"second")->SetVisible(false);
  EXPECT_EQ(pm().GetFocus(), nullptr);
  Key(VK_RETURN);
  EXPECT_EQ(window.Count(kNotifyClick, Find(L"first")), 2u);
  EXPECT_EQ(window.Count(kNotifyClick, Find(L"second")), 0u);
  // Neither Enter nor Space reaches a disabled default.
  Find(L"first")->SetEnabled(false);
  Key(VK_RETURN);
  Key(VK_SPACE);
  EXPECT_EQ(window.Count(kNotifyClick, Find(L"first")), 2u);
}

TEST_F(ToolkitKeyboard, FocusRingShowsOnceTheKeyboardIsUsed) {
  auto ringPixels = [&] {
    pm().Invalidate();
    pm().PaintNow();
    std::vector<uint32_t> pixels;
    SIZE size = {};
    EXPECT_TRUE(pm().CopySurface(pixels, size));
    const RECT control = Find(L"first")->GetPos();
    const RECT ring = pm().FocusRingRect(Find(L"first"));
    int dark = 0;
    for (int y = ring.top; y < ring.bottom; ++y) {
      for (int x = ring.left; x < ring.right; ++x) {
        const bool inside = x >= control.left && x < control.right && y >= control.top &&
                            y < control.bottom;
        if (!inside && pixels[static_cast<size_t>(y) * size.cx + x] != 0xFFFFFFFFu) ++dark;
      }
    }
    return dark;
  };
  // A mouse user's focus shows no ring.
  pm().SetFocus(Find(L"first"));
  EXPECT_EQ(ringPixels(), 0);
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_TAB);
  Key(VK_TAB);  // around and back to "first"
  ASSERT_EQ(pm().GetFocus(), Find(L"first"));
  // Windows of tests running beside this one may take the keyboard focus
  // for a moment; the ring shows while this window has it.
  int ring = 0;
  for (int attempt = 0; attempt < 10 && ring == 0; ++attempt) {
    ::SetForegroundWindow(window);
    ::SetFocus(window);
    PumpMessages(20);
    if (pm().IsFocusRingShown()) ring = ringPixels();
  }
  EXPECT_GT(ring, 2 * (100 + 40)) << "a ring all around the focused button";
}
