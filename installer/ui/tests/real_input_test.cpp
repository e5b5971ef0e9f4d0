// Real pointer input (SendInput moves the display's one pointer, so these
// cases run alone): dragging the window by an empty area, and a click on a
// button that raises exactly one "click".
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "dpi.h"
#include "message_pump.h"
#include "ui_test_support.h"

namespace {

// Moves the pointer to a screen point, optionally with the left button down.
void PointerTo(POINT pt) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(pt.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(pt.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &input, sizeof(input));
}

void Button(bool down) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &input, sizeof(input));
}

// Presses at `from`, moves in steps to `to` and releases, from another thread
// so that the window's own move loop can run on this thread meanwhile.
void Drag(POINT from, POINT to) {
  std::atomic<bool> done{false};
  std::thread input([from, to, &done] {
    PointerTo(from);
    ::Sleep(150);
    Button(true);
    ::Sleep(150);
    for (int step = 1; step <= 10; ++step) {
      PointerTo(POINT{from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
      ::Sleep(30);
    }
    ::Sleep(150);
    Button(false);
    ::Sleep(150);
    done = true;
  });
  PumpUntil([&] { return done.load(); }, 10000);
  input.join();
  PumpMessages(100);
}

class ClickCounter : public ProbeWindow {
 public:
  using ProbeWindow::ProbeWindow;
  int clicks = 0;
  Toolkit::CControlUI* sender = nullptr;

 protected:
  void Notify(Toolkit::TNotifyUI& msg) override {
    if (msg.sType == Toolkit::kNotifyClick) {
      ++clicks;
      sender = msg.pSender;
    }
    ProbeWindow::Notify(msg);
  }
};

class RealInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    Toolkit::CDPI::ResetForTests();
    skin.AddLayout(L"frame.xml", kFrameLayout);
    window = new ClickCounter(L"frame", false);
    window->CreateMainWindow();
    ::SetForegroundWindow(*window);
    PumpMessages(200);
  }
  void TearDown() override { DiscardQuitMessages(); }

  POINT ScreenCentre(const wchar_t* name) {
    const RECT rc = window->GetPaintManager().FindControl(name)->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    ::ClientToScreen(*window, &pt);
    return pt;
  }

  UITestApp app{L"--dpiaware=no"};
  UITestSkin skin;
  ClickCounter* window = nullptr;
};

}  // namespace

TEST_F(RealInput, DragByAnEmptyAreaMovesTheWindow) {
  WindowGuard guard(*window);
  const RECT before = WindowRect(*window);
  const POINT from = ScreenCentre(L"plain");
  Drag(from, POINT{from.x - 60, from.y - 40});
  const RECT after = WindowRect(*window);
  EXPECT_EQ(after.left - before.left, -60);
  EXPECT_EQ(after.top - before.top, -40);
  EXPECT_EQ(window->clicks, 0);
}

TEST_F(RealInput, DragOnAButtonDoesNotMoveTheWindow) {
  WindowGuard guard(*window);
  const RECT before = WindowRect(*window);
  const POINT from = ScreenCentre(L"progress");
  Drag(from, POINT{from.x - 60, from.y - 40});
  const RECT after = WindowRect(*window);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(RealInput, ClickOnAButtonRaisesOneClick) {
  WindowGuard guard(*window);
  Drag(ScreenCentre(L"button"), ScreenCentre(L"button"));
  EXPECT_EQ(window->clicks, 1);
  EXPECT_EQ(window->sender, window->GetPaintManager().FindControl(L"button"));
}
