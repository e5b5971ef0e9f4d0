// Control rectangles after layout: fixed sizes, padding (scaled and not),
// flexible spacers, floating and hidden controls, at scale 100 and 150.
#include <gtest/gtest.h>

#include <map>

#include "container.h"
#include "dpi.h"
#include "label.h"
#include "message_pump.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

// Controls without a size in the direction of their container share what the others leave: the two
// spacers in "top", "body" in "root" and "flex" in "body". The floating control is placed by its
// pos and takes no room from the others.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,300">
  <VerticalLayout name="root">
    <HorizontalLayout name="top" height="40">
      <HorizontalLayout name="spacer1"/>
      <Button name="btn" width="100" height="20" padding="10,5,0,0"/>
      <HorizontalLayout name="spacer2"/>
    </HorizontalLayout>
    <Control name="hidden" height="50" visible="false"/>
    <VerticalLayout name="body" padding="20,10,20,10" paddingnoscale="true">
      <Label name="fixed" height="30"/>
      <Control name="flex"/>
    </VerticalLayout>
    <Control name="bottom" width="60" height="25" padding="5,0,0,5"/>
    <Control name="float" float="true" pos="50,60,150,90"/>
  </VerticalLayout>
</Window>)";

using Rects = std::map<std::wstring, RECT>;

// The ASSERT leaves only this function: a missing control skips the remaining rectangles, but the
// calling test goes on.
void ExpectRects(TestWindow& window, const Rects& expected, const char* when) {
  for (const auto& [name, rc] : expected) {
    CControlUI* control = window.GetPaintManager().FindControl(name);
    ASSERT_NE(control, nullptr) << when;
    // Reading a position first asks the host for an up-to-date layout, so rectangles can be
    // checked right after a change without pumping messages.
    const RECT& pos = control->GetPos();
    EXPECT_TRUE(EqualRect(&pos, &rc))
        << when << " " << std::string(name.begin(), name.end()) << ": got (" << pos.left << ","
        << pos.top << "," << pos.right << "," << pos.bottom << ") want (" << rc.left << ","
        << rc.top << "," << rc.right << "," << rc.bottom << ")";
  }
}

class ToolkitLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
    skin.AddLayout(L"layout.xml", kLayout);
  }
  // A member of the fixture, so it outlives the windows that the tests create as locals.
  TestSkin skin;
};

}  // namespace

TEST_F(ToolkitLayout, RectanglesAtScale100) {
  TestWindow window(L"layout.xml");
  ASSERT_NE(window.Open(), nullptr);
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 400);
  EXPECT_EQ(client.cy, 300);
  // Across "top", the button takes 100 plus 10 of left padding; the other 290 give each spacer
  // 145, which puts the button at 155. Down the root, "bottom" takes 25 plus 5 of padding, so
  // "body" gets 40 to 270, or 50 to 260 inside its own padding.
  ExpectRects(window,
              {{L"root", {0, 0, 400, 300}},
               {L"top", {0, 0, 400, 40}},
               {L"spacer1", {0, 0, 145, 40}},
               {L"btn", {155, 5, 255, 25}},
               {L"spacer2", {255, 0, 400, 40}},
               {L"body", {20, 50, 380, 260}},
               {L"fixed", {20, 50, 380, 80}},
               {L"flex", {20, 80, 380, 260}},
               {L"bottom", {5, 270, 65, 295}},
               {L"float", {50, 60, 150, 90}}},
              "scale 100");

  // A hidden control takes no room until it is shown.
  window.GetPaintManager().FindControl(L"hidden")->SetVisible(true);
  // The 50 pixels come out of "body" alone: its top moves from 50 to 100, while its bottom edge
  // and the "bottom" control stay.
  ExpectRects(window,
              {{L"hidden", {0, 40, 400, 90}}, {L"body", {20, 100, 380, 260}},
               {L"flex", {20, 130, 380, 260}}, {L"bottom", {5, 270, 65, 295}}},
              "hidden control shown");

  // A fixed size given to a floating control replaces its pos size.
  window.GetPaintManager().FindControl(L"float")->SetFixedHeight(200);
  // Only the height is replaced: 60 + 200 = 260, with the left, top and width still from pos.
  ExpectRects(window, {{L"float", {50, 60, 150, 260}}}, "float with a fixed height");
}

TEST_F(ToolkitLayout, RectanglesAtScale150) {
  TestWindow window(L"layout.xml");
  ASSERT_NE(window.Open(), nullptr);
  window.GetPaintManager().SetScale(150);
  // The window did not answer the scale message: the toolkit resized it.
  const SIZE client = ClientSize(window);
  EXPECT_EQ(client.cx, 600);
  EXPECT_EQ(client.cy, 450);
  // The button takes 150 + 15 of 600; the odd 435 left is split into 217 and 218, with the extra
  // pixel in the last spacer. "bottom" is 37.5 high, rounded to 38, with 8 below it, so it starts
  // at 450 - 46 = 404. "body" ends 10 above that, at 394.
  ExpectRects(window,
              {{L"top", {0, 0, 600, 60}},
               {L"spacer1", {0, 0, 217, 60}},
               {L"btn", {232, 8, 382, 38}},  // padding 10,5 → 15,8 (7.5 rounds up)
               {L"spacer2", {382, 0, 600, 60}},
               {L"body", {20, 70, 580, 394}},  // its padding stays unscaled
               {L"fixed", {20, 70, 580, 115}},
               {L"flex", {20, 115, 580, 394}},
               {L"bottom", {8, 404, 98, 442}},
               {L"float", {75, 90, 225, 135}}},
              "scale 150");
}

TEST_F(ToolkitLayout, AutoCalcHeightFollowsWrappedText) {
  skin.AddLayout(L"wrap.xml", R"(<Window size="300,400">
    <Font id="0" name="Microsoft YaHei" size="16" default="true"/>
    <VerticalLayout>
      <Label name="message" wordwrap="true" autocalcheight="true" textpadding="16,28,28,0"/>
      <Control name="below" height="10"/>
    </VerticalLayout></Window>)");
  TestWindow window(L"wrap.xml");
  ASSERT_NE(window.Open(), nullptr);
  auto* label = static_cast<CLabelUI*>(window.GetPaintManager().FindControl(L"message"));
  ASSERT_NE(label, nullptr);
  label->SetText(L"One line.");
  // The height includes the top text padding of 28, which is subtracted below to get the height of
  // the text alone.
  const SIZE one = label->EstimateText(SIZE{300, 500});
  EXPECT_EQ(one.cx, 300) << "a wrapped label takes the whole width";
  EXPECT_GT(one.cy, 28);
  // The layout gives the label no height, so autocalcheight must yield the same value as the
  // estimate.
  EXPECT_EQ(label->GetHeight(), one.cy);

  label->SetText(L"A much longer message that cannot fit on one line of this narrow label, "
                 L"so it wraps over several lines of text.");
  const SIZE several = label->EstimateText(SIZE{300, 500});
  const int lineHeight = one.cy - 28;
  // At least three lines of text, with 3 pixels of slack.
  EXPECT_GE(several.cy - 28, 3 * lineHeight - 3);
  EXPECT_EQ(label->GetHeight(), several.cy);
  // The label starts at the top of the window, so the next control begins exactly at its height
  // and must move down as the text grows.
  EXPECT_EQ(window.GetPaintManager().FindControl(L"below")->GetPos().top, several.cy);

  // A single-line label is as wide as its text.
  label->SetWordWrap(false);
  label->SetText(L"Short");
  const SIZE single = label->EstimateText(SIZE{300, 500});
  // 44 is the left and right text padding, 16 + 28; anything above it is the text itself.
  EXPECT_GT(single.cx, 44);
  EXPECT_LT(single.cx, 300);
}
