// The modal loop: it ends on the quit-loop message, on WM_QUIT (kept for the
// outer loop) and when its window goes, with the owner disabled meanwhile.
#include <gtest/gtest.h>

#include "dpi.h"
#include "message_pump.h"
#include "test_skin.h"
#include "test_window.h"

using namespace Toolkit;

namespace {

// The timer callback receives no context pointer, so the test passes it the two windows and the
// chosen ending through this shared record. ownerEnabledDuringLoop starts as true, so a callback
// that never ran fails the test too.
struct ModalProbe {
  HWND owner = nullptr;
  HWND box = nullptr;
  bool ownerEnabledDuringLoop = true;
  enum class End { QuitLoop, Quit, Destroy } end = End::QuitLoop;
};
ModalProbe g_probe;

// Runs while ShowModal is dispatching messages, which is when the owner's disabled state can be
// seen. The timer is killed first so that the ending is triggered once.
void CALLBACK DuringLoop(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  // Sampled before the ending is triggered, because the owner is enabled again once the loop is
  // over.
  g_probe.ownerEnabledDuringLoop = ::IsWindowEnabled(g_probe.owner) != FALSE;
  switch (g_probe.end) {
    // The wParam 7 must come back as ShowModal's result.
    case ModalProbe::End::QuitLoop:
      ::PostMessageW(g_probe.box, CWindowWnd::QuitLoopMessage(), 7, 0);
      break;
    case ModalProbe::End::Quit:
      ::PostQuitMessage(3);
      break;
    case ModalProbe::End::Destroy:
      ::DestroyWindow(g_probe.box);
      break;
  }
}

class ToolkitModalLoop : public ::testing::TestWithParam<ModalProbe::End> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    CDPI::ResetForTests();
    skin.AddLayout(L"w.xml", R"(<Window size="200,100"><VerticalLayout/></Window>)");
  }
  TestSkin skin;
};

}  // namespace

TEST_P(ToolkitModalLoop, EndsAndGivesTheOwnerBack) {
  TestWindow owner(L"w.xml");
  ASSERT_NE(owner.Open(), nullptr);
  TestWindow box(L"w.xml");
  ASSERT_NE(box.Create(owner, L"box", WS_POPUP, 0, 0, 0, 100, 50), nullptr);
  // Clears what the previous parameter's run left in the global.
  g_probe = ModalProbe();
  g_probe.owner = owner;
  g_probe.box = box;
  g_probe.end = GetParam();
  ::SetTimer(nullptr, 0, 50, &DuringLoop);

  const UINT result = box.ShowModal();

  EXPECT_FALSE(g_probe.ownerEnabledDuringLoop);
  EXPECT_TRUE(::IsWindowEnabled(owner));
  MSG quit;
  // PM_REMOVE also takes a kept WM_QUIT off the thread's queue, so it cannot end a message loop in
  // a later test.
  const bool quitQueued = ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  switch (GetParam()) {
    case ModalProbe::End::QuitLoop:
      EXPECT_EQ(result, 7u);
      EXPECT_TRUE(::IsWindow(box));
      EXPECT_FALSE(quitQueued);
      break;
    case ModalProbe::End::Quit:
      ASSERT_TRUE(quitQueued) << "WM_QUIT is kept for the outer loop";
      EXPECT_EQ(quit.wParam, 3u);
      break;
    case ModalProbe::End::Destroy:
      EXPECT_EQ(result, 0u);
      // Uses the handle saved before the loop, so the check does not depend on what box holds
      // after its window is destroyed.
      EXPECT_FALSE(::IsWindow(g_probe.box));
      EXPECT_FALSE(quitQueued);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ToolkitModalLoop,
                         ::testing::Values(ModalProbe::End::QuitLoop, ModalProbe::End::Quit,
                                           ModalProbe::End::Destroy));
