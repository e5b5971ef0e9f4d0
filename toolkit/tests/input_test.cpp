// Mouse messages as the system delivers them (posted to the window, so tests
// running side by side do not share the real pointer): clicks, options,
// presses that end elsewhere, disabled controls.
#include <gtest/gtest.h>

#include "button.h"
#include "dpi.h"
#include "message_pump.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

const char kLayout[] = R"(<Window size="300,200">
  <VerticalLayout name="root">
    <Button name="ok" float="true" pos="20,20,120,60" text="OK"/>
    <Button name="off" float="true" pos="140,20,240,60" enabled="false"/>
    <Option name="check" float="true" pos="20,100,120,130"
            normalimage="images/check_off_normal.png" selectedimage="images/check_on_normal.png"/>
  </VerticalLayout></Window>)";

class ToolkitInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
    skin.AddLayout(L"input.xml", kLayout);
    ASSERT_NE(window.Open(), nullptr);
    PumpUntil([&] { return window.Count(kNotifyWindowInit, nullptr) > 0; });
    window.notifications.clear();
  }

  void Mouse(UINT msg, int x, int y) {
    ::PostMessageW(window, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
  }
  // Moves to (x1, y1), presses, moves to (x2, y2), releases.
  void Press(int x1, int y1, int x2, int y2) {
    Mouse(WM_MOUSEMOVE, x1, y1);
    Mouse(WM_LBUTTONDOWN, x1, y1);
    Mouse(WM_MOUSEMOVE, x2, y2);
    Mouse(WM_LBUTTONUP, x2, y2);
    PumpMessages(100);
  }
  CControlUI* Find(const wchar_t* name) { return window.GetPaintManager().FindControl(name); }

  TestSkin skin;
  TestWindow window{L"input.xml"};
};

}  // namespace

TEST_F(ToolkitInput, ClickRaisesOneClickWithItsSender) {
  Press(70, 40, 70, 40);
  ASSERT_EQ(window.notifications.size(), 1u);
  EXPECT_EQ(window.notifications[0].first, kNotifyClick);
  EXPECT_EQ(window.notifications[0].second, Find(L"ok"));
  EXPECT_TRUE(static_cast<CButtonUI*>(Find(L"ok"))->IsHot());
  EXPECT_FALSE(static_cast<CButtonUI*>(Find(L"ok"))->IsPushed());
}

TEST_F(ToolkitInput, PressReleasedElsewhereOrOnADisabledButtonDoesNothing) {
  Press(70, 40, 200, 150);  // released outside the button
  Press(190, 40, 190, 40);  // the disabled button
  Press(250, 150, 250, 150);  // an empty area
  Press(200, 150, 70, 40);  // pressed outside, released over the button
  EXPECT_TRUE(window.notifications.empty());
  EXPECT_FALSE(static_cast<CButtonUI*>(Find(L"ok"))->IsPushed());
}

TEST_F(ToolkitInput, OptionTogglesAndRaisesSelectChanged) {
  auto* check = static_cast<COptionUI*>(Find(L"check"));
  ASSERT_FALSE(check->IsSelected());
  Press(70, 115, 70, 115);
  EXPECT_TRUE(check->IsSelected());
  EXPECT_EQ(window.Count(kNotifySelectChanged, check), 1u);
  EXPECT_EQ(window.Count(kNotifyClick, check), 1u);
  Press(70, 115, 70, 115);
  EXPECT_FALSE(check->IsSelected());
  EXPECT_EQ(window.Count(kNotifySelectChanged, check), 2u);
  // Setting the state from code raises it only when asked.
  check->Selected(true, false);
  EXPECT_EQ(window.Count(kNotifySelectChanged, check), 2u);
}

TEST_F(ToolkitInput, HotStateFollowsThePointer) {
  auto* ok = static_cast<CButtonUI*>(Find(L"ok"));
  Mouse(WM_MOUSEMOVE, 70, 40);
  PumpMessages(50);
  EXPECT_TRUE(ok->IsHot());
  Mouse(WM_MOUSEMOVE, 250, 150);
  PumpMessages(50);
  EXPECT_FALSE(ok->IsHot());
}
