// The installer's base window under Wine with real windows: layout choice,
// creation, hit testing for dragging, the close paths, caption buttons,
// one-shot timers, calls from other threads, the DPI rules and content size.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "base/format.h"
#include "base/string_util.h"
#include "dpi.h"
#include "log_capture.h"
#include "message_pump.h"
#include "ui_test_support.h"

using Toolkit::CDPI;

namespace {

// Each test starts with its own application, skin and frame layout, at scale 100. The windows live
// on the heap and delete themselves; the deleted flag tells a test when that has happened, and
// from then on only a copied HWND may be used, not the window pointer.
class BaseWindowTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so nothing tries to create a window
  // without a display. The DPI state is shared by the whole process and has to be reset before a
  // window takes its scale from it.
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
    skin.AddLayout(L"frame.xml", kFrameLayout);
  }
  // Closing a window leaves a quit message in this thread's queue, and a forced scale outlives the
  // test that set it. Neither may reach the next test.
  void TearDown() override {
    DiscardQuitMessages();
    CDPI::ResetForTests();
  }

  // A new window on the frame layout, created as the install window is.
  ProbeWindow* OpenFrame() {
    // The flag is not cleared here: a test that opens a second window must set it back to false
    // itself, or a wait for the deletion ends at once.
    auto* window = new ProbeWindow(L"frame", false, &deleted);
    window->CreateMainWindow();
    return window;
  }

  // Screen point of a client point of the window.
  static POINT ScreenPoint(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(hwnd, &pt);
    return pt;
  }
  static LRESULT HitTest(HWND hwnd, int x, int y) {
    // WM_NCHITTEST carries screen coordinates, unlike the mouse messages in Click, so the client
    // point has to be converted first.
    const POINT pt = ScreenPoint(hwnd, x, y);
    return ::SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  }
  // Centre of a control, in client coordinates.
  static POINT Centre(ProbeWindow* window, const wchar_t* name) {
    // The lookup is not checked for null, so the name must exist in the layout.
    const RECT rc = window->GetPaintManager().FindControl(name)->GetPos();
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // The messages are posted, not sent: nothing happens until the test pumps its queue, which then
  // delivers move, press and release in this order.
  static void Click(HWND hwnd, POINT pt) {
    ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    ::PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  }

  UITestApp app{L"--dpiaware=no"};
  UITestSkin skin;
  bool deleted = false;
};

}  // namespace

// Needs no display: the windows are only constructed, never created. The last case shows that the
// language is ignored when the suffix is off, even with a language on the command line.
TEST(BaseWindowLayout, FileNameByLanguageSuffix) {
  struct Case {
    const wchar_t* commandLine;
    const wchar_t* name;
    bool suffix;
    const wchar_t* file;
  } cases[] = {
      {L"--lang=en", L"main_window", true, L"main_window_en.xml"},
      {L"--lang=jp", L"main_window", true, L"main_window_jp.xml"},
      {L"--lang=cn", L"main_window", true, L"main_window_cn.xml"},
      {L"--lang=jp", L"message_box_noyes", false, L"message_box_noyes.xml"},
  };
  for (const Case& c : cases) {
    // The language comes from the command line, so each case builds its own application. It is
    // declared before the window and therefore outlives it.
    UITestApp app(c.commandLine);
    ProbeWindow window(c.name, c.suffix);
    EXPECT_EQ(window.GetLayoutFileName(), c.file);
  }
}

// The outer size is the content plus an unscaled band of 39 pixels on each side: 640 + 78 = 718
// wide and 460 + 78 = 538 high.
TEST_F(BaseWindowTest, MainWindowTakesItsSizeFromTheLayoutCentredWithoutCaption) {
  LogCapture log;
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  ASSERT_TRUE(::IsWindow(*window));
  EXPECT_TRUE(::IsWindowVisible(*window));
  const RECT rc = WindowRect(*window);
  EXPECT_EQ(rc.right - rc.left, 718);
  EXPECT_EQ(rc.bottom - rc.top, 538);
  const LONG_PTR style = ::GetWindowLongPtrW(*window, GWL_STYLE);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing with 0 demands that neither is
  // set, so a plain border would fail here too.
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_POPUP, 0);
  wchar_t className[64] = {};
  ::GetClassNameW(*window, className, 64);
  EXPECT_STREQ(className, L"DuiBaseWindow");
  MONITORINFO monitor = {};
  // GetMonitorInfoW fails unless the size is filled in before the call.
  monitor.cbSize = sizeof(monitor);
  ::GetMonitorInfoW(::MonitorFromWindow(*window, MONITOR_DEFAULTTONEAREST), &monitor);
  // The centre is that of the work area, without the taskbar. Halving odd sums drops half a pixel,
  // hence the tolerance of 1.
  EXPECT_NEAR((rc.left + rc.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((rc.top + rc.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
  // Caption buttons by name; the layout has no maximise or restore button.
  EXPECT_EQ(window->m_closeButton, window->GetPaintManager().FindControl(L"closebtn"));
  EXPECT_NE(window->m_minButton, nullptr);
  EXPECT_EQ(window->m_maxButton, nullptr);
  EXPECT_EQ(window->m_restoreButton, nullptr);
  // Creation may bring more than one size message, so the count is only a lower bound.
  EXPECT_GE(log.Count("INFO", L"CBaseWindow::OnSize to 718x538"), 1);
  ASSERT_TRUE(PumpUntil([&] { return window->windowInits == 1; }));
}

// HTCAPTION makes Windows drag the window by that point, while HTCLIENT leaves the mouse to the
// control. A control that answered HTCAPTION would no longer get its clicks.
TEST_F(BaseWindowTest, HitTestDragsByEmptyAreasAndPlainLayoutsOnly) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  struct Case {
    const wchar_t* where;
    LRESULT answer;
  } controls[] = {
      {L"titlebar", HTCAPTION}, {L"plain", HTCAPTION},   {L"button", HTCLIENT},
      {L"option", HTCLIENT},    {L"edit", HTCLIENT},     {L"text", HTCLIENT},
      {L"label", HTCLIENT},     {L"progress", HTCLIENT}, {L"closebtn", HTCLIENT},
  };
  for (const Case& c : controls) {
    const POINT pt = Centre(window, c.where);
    EXPECT_EQ(HitTest(*window, pt.x, pt.y), c.answer) << Utils::WideToUtf8(c.where);
  }
  // The shadow band belongs to the background layout; outside every control
  // the answer is caption too.
  EXPECT_EQ(HitTest(*window, 5, 5), HTCAPTION);
  // Hiding the background leaves no control under the point tested next.
  window->GetPaintManager().FindControl(L"background_panel")->SetVisible(false);
  EXPECT_EQ(HitTest(*window, 300, 300), HTCAPTION);
}

TEST_F(BaseWindowTest, CloseButtonClickClosesAndDeletesTheWindow) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  // The window object is gone by the end of the test, so the handle is copied while it can still
  // be read.
  const HWND hwnd = *window;
  Click(hwnd, Centre(window, L"closebtn"));
  // The loop of a program: the window goes first, then the quit message.
  std::vector<UINT> seen;
  MSG msg;
  // A quit message that never comes fails the test after five seconds instead of hanging it.
  const ULONGLONG end = ::GetTickCount64() + 5000;
  // The loop is written out because the test has to see WM_QUIT itself and compare its arrival
  // with the deletion of the window.
  while (::GetTickCount64() < end && (seen.empty() || seen.back() != WM_QUIT)) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::Sleep(5);
      continue;
    }
    if (msg.message == WM_QUIT) {
      // Records WM_QUIT only if the window was already deleted, otherwise 0, so the check of the
      // last entry below fails when the quit overtakes the deletion.
      seen.push_back(deleted ? WM_QUIT : 0);
      EXPECT_EQ(msg.wParam, 0u);
      break;
    }
    ::DispatchMessageW(&msg);
  }
  ASSERT_FALSE(seen.empty()) << "no quit message";
  EXPECT_EQ(seen.back(), static_cast<UINT>(WM_QUIT)) << "the window is deleted before the quit";
  EXPECT_FALSE(::IsWindow(hwnd));
}

// Both ways of closing must make exactly one close request. That request hides the window at once
// but leaves its destruction to the message queue.
TEST_F(BaseWindowTest, EscapeAndCloseMessageGoThroughTheCloseRequest) {
  for (const bool escape : {true, false}) {
    // Still true from the first round; without the reset the wait for the second window would
    // return immediately.
    deleted = false;
    ProbeWindow* window = OpenFrame();
    WindowGuard guard(*window);
    const HWND hwnd = *window;
    if (escape) {
      // An Escape whose key went down in another window (the folder browser it
      // closed) is not a request to close this one.
      ::SendMessageW(hwnd, WM_KEYUP, VK_ESCAPE, 0xC0000001);
      EXPECT_EQ(window->closeRequests, 0);
      ::SendMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
      ::SendMessageW(hwnd, WM_KEYUP, VK_ESCAPE, 0xC0000001);
      ::SendMessageW(hwnd, WM_KEYUP, 'A', 0);  // other keys pass on
    } else {
      ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
    }
    EXPECT_EQ(window->closeRequests, 1);
    EXPECT_TRUE(::IsWindow(hwnd)) << "the close request destroys later, not now";
    EXPECT_FALSE(::IsWindowVisible(hwnd));
    ASSERT_TRUE(PumpUntil([&] { return deleted; }));
    // The first window's quit message must not be left in the queue for the second round.
    DiscardQuitMessages();
  }
}

TEST_F(BaseWindowTest, MinimiseButtonMinimises) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  Click(*window, Centre(window, L"minbtn"));
  EXPECT_TRUE(PumpUntil([&] { return ::IsIconic(*window) != FALSE; }));
  EXPECT_EQ(window->closeRequests, 0);
}

// Identifiers follow the order of the calls, not of the due times: the 30 ms call gets 0x3001 and
// the 10 ms call 0x3002, although the second one is due first.
TEST_F(BaseWindowTest, RunAfterUsesIdentifiersFrom0x3001AndRunsOnce) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  int first = 0;
  int second = 0;
  window->RunAfter(30, [&] { ++first; });
  EXPECT_EQ(window->m_lastTimerId, 0x3001u);
  window->RunAfter(10, [&] { ++second; });
  EXPECT_EQ(window->m_lastTimerId, 0x3002u);
  window->RunAfter(10, nullptr);  // an empty callable is skipped
  ASSERT_TRUE(PumpUntil([&] { return first == 1 && second == 1; }));
  // The system delivering the timer again does not run the call again.
  ::SendMessageW(*window, WM_TIMER, 0x3001, 0);
  ::PostMessageW(*window, WM_TIMER, 0x3002, 0);
  // Long enough for the posted message and for several further periods of both timers, had they
  // been left running.
  PumpMessages(100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  // Identifiers wrap to 0x3000 after the largest one.
  window->m_lastTimerId = 0xFFFFFFFFu;
  // The delay of ten seconds keeps this timer from firing during the test; only its identifier
  // matters.
  window->RunAfter(10000, [] {});
  EXPECT_EQ(window->m_lastTimerId, 0x3000u);
}

TEST_F(BaseWindowTest, RunInUIThreadKeepsOrderFromAWorkerAndAlwaysQueues) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  std::vector<int> order;
  std::vector<bool> onUIThread;
  // Starts as true, so the check fails as well if the worker never stores its answer.
  std::atomic<bool> workerSawUIThread{true};
  std::thread worker([&] {
    workerSawUIThread = window->IsInUIThread();
    for (int i = 0; i < 200; ++i) {
      // The index is captured by value because the loop has moved on by the time the call runs.
      // The vectors need no lock: only the UI thread touches them.
      window->RunInUIThread([&, i] {
        order.push_back(i);
        onUIThread.push_back(window->IsInUIThread());
      });
    }
  });
  // Nothing is pumped while this thread waits, so a RunInUIThread that waited for its call to
  // finish would deadlock here.
  worker.join();
  EXPECT_FALSE(workerSawUIThread);
  EXPECT_TRUE(window->IsInUIThread());

  bool ranNow = false;
  window->RunInUIThread([&] { ranNow = true; });
  EXPECT_FALSE(ranNow) << "queued even on the UI thread";
  // This call is queued behind the worker's 200, so once it has run, all of them have.
  ASSERT_TRUE(PumpUntil([&] { return ranNow; }));
  // Fatal on failure, because the loop below indexes up to 199.
  ASSERT_EQ(order.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  for (bool ui : onUIThread) EXPECT_TRUE(ui);
}

TEST_F(BaseWindowTest, SetDpiKeepsTheShadowBandAndTheTopLeftCorner) {
  LogCapture log;
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  const RECT before = WindowRect(*window);
  window->GetPaintManager().SetScale(150);
  const RECT after = WindowRect(*window);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.right - after.left, 1038);  // (718 − 78) × 1.5 + 78
  EXPECT_EQ(after.bottom - after.top, 768);   // (538 − 78) × 1.5 + 78
  EXPECT_EQ(
      log.Count("INFO", Utils::FormatString(L"CBaseWindow::OnSetDPI to scale1=100, scale2=150, "
                                            L"oldrect=(%d,%d)(718x538) newrect=(%d,%d)(1038x768)",
                                            before.left, before.top, before.left, before.top)),
      1);
  // The content got the new scale; the unscaled padding kept the band.
  const RECT content = window->GetPaintManager().FindControl(L"container_panel")->GetPos();
  // Were the band scaled too, the content would start at about 58 instead of 39.
  EXPECT_EQ(content.left, 39);
  EXPECT_EQ(content.right, 1038 - 39);
  EXPECT_EQ(window->GetPaintManager().FindControl(L"titlebar")->GetHeight(), 60);
}

TEST_F(BaseWindowTest, SetDpiLeavesAMaximisedWindowAlone) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  ::ShowWindow(*window, SW_MAXIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return ::IsZoomed(*window) != FALSE; }));
  const RECT before = WindowRect(*window);
  // Sends the scale message straight to the window, with old scale 100 and new scale 150, so that
  // only the handler's treatment of a maximised window is tested.
  EXPECT_EQ(::SendMessageW(*window, g_duilibSetDpiMessage, MAKEWPARAM(100, 150), 0), 1);
  const RECT after = WindowRect(*window);
  EXPECT_TRUE(EqualRect(&before, &after));
}

// The two heights are those of the install window with its options closed and open. At 150
// percent, 640 × 400 becomes 960 + 78 = 1038 by 600 + 78 = 678, and 460 becomes 690 + 78 = 768.
TEST_F(BaseWindowTest, ResizeContentAddsTheUnscaledBand) {
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  const RECT start = WindowRect(*window);
  window->ResizeContent(640, 400);
  SIZE client = ClientSizeOf(*window);
  EXPECT_EQ(client.cx, 718);
  EXPECT_EQ(client.cy, 478);
  const RECT moved = WindowRect(*window);
  EXPECT_EQ(moved.left, start.left);
  EXPECT_EQ(moved.top, start.top);
  window->GetPaintManager().SetScale(150);
  window->ResizeContent(640, 400);
  client = ClientSizeOf(*window);
  EXPECT_EQ(client.cx, 1038);
  EXPECT_EQ(client.cy, 678);
  window->ResizeContent(640, 460);
  EXPECT_EQ(ClientSizeOf(*window).cy, 768);
}

TEST_F(BaseWindowTest, SystemDpiChangeLogsAndRescales) {
  LogCapture log;
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  const RECT rc = WindowRect(*window);
  // The system scales the whole window, band included: 718 × 1.5 = 1077 and 538 × 1.5 = 807. The
  // window keeps its band unscaled and must end up 1038 wide, so the two results can be told
  // apart.
  RECT suggested = {100, 50, 1177, 857};
  EXPECT_EQ(::SendMessageW(*window, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                           reinterpret_cast<LPARAM>(&suggested)),
            0);
  EXPECT_EQ(log.Count("INFO", Utils::FormatString(
                                  L"CBaseWindow::OnDPIChanged to 144x144, rect=(%d,%d)(718x538), "
                                  L"suggest_rect=(100,50)(1077x807)",
                                  rc.left, rc.top)),
            1);
  // 144 DPI is 150 percent of the standard 96.
  EXPECT_EQ(window->GetPaintManager().GetScale(), 150);
  const RECT after = WindowRect(*window);
  EXPECT_EQ(after.left, rc.left) << "the suggested rectangle is not applied";
  EXPECT_EQ(after.right - after.left, 1038);
}

TEST_F(BaseWindowTest, ForcedScaleAppliesAtCreation) {
  // Has to come before the window is created, as the window takes its scale then. TearDown undoes
  // it.
  CDPI::SetAllScale(150);
  ProbeWindow* window = OpenFrame();
  WindowGuard guard(*window);
  EXPECT_EQ(window->GetPaintManager().GetScale(), 150);
  const RECT rc = WindowRect(*window);
  EXPECT_EQ(rc.right - rc.left, 1038);
  EXPECT_EQ(rc.bottom - rc.top, 768);
}
