// The prompt on the shipped skin: its answers, its buttons, its size that
// follows the message, and the veil over its parent.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <thread>

#include "dpi.h"
#include "message_box.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "process_windows.h"
#include "shipped_skin_fixture.h"
#include "window_context.h"
#include "ui_test_support.h"

namespace {

// A visible prompt of this process, or null.
HWND FindPrompt() { return FindProcessWindow(::GetCurrentProcessId(), L"DuiMessageBox"); }

// Runs act on the prompt from another thread once it shows, while the test
// thread runs ShowModal.
class PromptActor {
 public:
  // Must be constructed before ShowModal, which blocks the test thread until the prompt is
  // answered. The act runs on the actor's thread, so it may only read the box and post messages to
  // it.
  explicit PromptActor(std::function<void(HWND)> act)
      : m_thread([act] {
          HWND box = nullptr;
          // Waits up to 200 × 50 ms = 10 seconds. If no prompt shows by then, the act is skipped
          // and the test's initial values stay as they were.
          for (int i = 0; i < 200 && !box; ++i) {
            box = FindPrompt();
            if (!box) ::Sleep(50);
          }
          ::Sleep(100);  // let the box finish its first layout
          if (box) act(box);
        }) {}
  // Joining here lets an act capture the test's locals by reference, and makes the values it wrote
  // ready to read once the actor's scope has ended.
  ~PromptActor() { m_thread.join(); }

 private:
  std::thread m_thread;
};

// Centre of a control of the box, in client coordinates.
POINT Centre(CMessageBox* box, const wchar_t* name) {
  // The box must already be created, since its controls come from the layout; hence the calls from
  // within an act.
  const RECT rc = box->GetPaintManager().FindControl(name)->GetPos();
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Posted so that the modal loop on the test thread takes the messages in order, as it would real
// input.
void PostClick(HWND window, POINT pt) {
  ::PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  ::PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// Escape as the keyboard sends it: down, then up.
void PostEscape(HWND window) {
  ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
  ::PostMessageW(window, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

// An answered box ends its modal loop and is hidden, but its window is not destroyed. Tests can
// therefore still query it after ShowModal, and the fixture has to destroy it.
class MessageBoxTest : public ShippedSkinFixture<> {
 protected:
  // A box on the shipped prompt layout; destroyed with the test.
  CMessageBox* NewBox(const std::wstring& message, int mode) {
    auto* box =
        new CMessageBox(L"message_box_noyes", false, InstallUI::WindowContextOf(*g_app));
    box->SetMessage(message);
    box->SetYesText(L"Continue");
    box->SetNoText(L"Exit");
    box->SetButtonMode(mode);
    m_boxes.push_back(box);
    return box;
  }
  void DestroyBoxes() {
    for (CMessageBox* box : m_boxes) {
      // DestroyWindow works only on the thread that created the window, here the test thread that
      // ran ShowModal.
      if (::IsWindow(*box)) ::DestroyWindow(*box);
    }
    m_boxes.clear();
  }
  // A destructor's body runs before the members are destroyed, so the boxes go while the
  // application still exists.
  ~MessageBoxTest() override { DestroyBoxes(); }

  UITestApp app{L"--lang=en"};
  std::vector<CMessageBox*> m_boxes;
};

// One way of answering: act gets the box and its window handle on the actor's thread, and expected
// is what ShowModal must return.
struct AnswerCase {
  const char* what;
  int mode;
  std::function<void(CMessageBox*, HWND)> act;
  int expected;
};

TEST_F(MessageBoxTest, AnswersAreTheButtonsOrTwoForAnyOtherWayOut) {
  // Escape is tried with "no" hidden, to show that it answers kMessageBoxClosed and not the value
  // of a button.
  const AnswerCase cases[] = {
      {"yes", kMessageBoxBothButtons, [](CMessageBox* b, HWND h) { PostClick(h, Centre(b, L"yes")); },
       kMessageBoxYes},
      {"no", kMessageBoxBothButtons, [](CMessageBox* b, HWND h) { PostClick(h, Centre(b, L"no")); },
       kMessageBoxNo},
      {"Escape", kMessageBoxYesOnly,
       [](CMessageBox*, HWND h) { PostEscape(h); }, kMessageBoxClosed},
      {"close message", kMessageBoxBothButtons,
       [](CMessageBox*, HWND h) { ::PostMessageW(h, WM_CLOSE, 0, 0); }, kMessageBoxClosed},
  };
  for (const AnswerCase& c : cases) {
    CMessageBox* box = NewBox(L"Installation will stop if you exit.", c.mode);
    // None of the three answers, which are 0, 1 and 2.
    int answer = -1;
    {
      PromptActor actor([&](HWND h) { c.act(box, h); });
      // Without a parent manager there is nothing to veil, so only the answer is tested.
      answer = box->ShowModal(nullptr, nullptr, false);
    }
    EXPECT_EQ(answer, c.expected) << c.what;
    EXPECT_FALSE(::IsWindowVisible(*box)) << c.what;
  }
}

TEST_F(MessageBoxTest, ButtonModesHideOneButton) {
  const struct {
    int mode;
    bool yes;
    bool no;
  } cases[] = {{kMessageBoxBothButtons, true, true},
               {kMessageBoxYesOnly, true, false},
               {kMessageBoxNoOnly, false, true}};
  for (const auto& c : cases) {
    CMessageBox* box = NewBox(L"Exit?", c.mode);
    bool yes = false;
    bool no = false;
    {
      // Visibility is read while the box is open. Escape then ends it, as that works whichever
      // button is hidden.
      PromptActor actor([&](HWND h) {
        yes = box->GetPaintManager().FindControl(L"yes")->IsVisible();
        no = box->GetPaintManager().FindControl(L"no")->IsVisible();
        PostEscape(h);
      });
      box->ShowModal(nullptr, nullptr, false);
    }
    EXPECT_EQ(yes, c.yes) << c.mode;
    EXPECT_EQ(no, c.no) << c.mode;
    // Both texts are set before a button is hidden, so the hidden one has its text too.
    EXPECT_EQ(box->GetPaintManager().FindControl(L"yes")->GetText(), L"Continue");
    EXPECT_EQ(box->GetPaintManager().FindControl(L"no")->GetText(), L"Exit");
  }
}

TEST_F(MessageBoxTest, BoxFollowsTheHeightOfItsMessage) {
  struct Seen {
    SIZE client;
    int areaHeight;
  };
  // The actor is joined when the lambda returns, so seen is complete for the caller.
  auto show = [&](const std::wstring& message, Seen& seen) {
    CMessageBox* box = NewBox(message, kMessageBoxBothButtons);
    PromptActor actor([&](HWND h) {
      seen.client = ClientSizeOf(h);
      seen.areaHeight = box->GetPaintManager().FindControl(L"message_area")->GetFixedHeight();
      PostEscape(h);
    });
    box->ShowModal(nullptr, nullptr, false);
  };
  Seen one = {};
  show(L"One short line.", one);
  EXPECT_EQ(one.client.cx, 498);
  EXPECT_EQ(one.client.cy, 218) << "one line keeps the layout's size";

  // The growth is compared between two wrapped messages, because a one-line message returns from
  // the fitting early and leaves the area's height as the layout has it.
  Seen two = {};
  show(L"A message long enough to wrap over two lines of the prompt's message area.", two);
  Seen three = {};
  show(L"A message long enough to wrap over three lines of the prompt: the box grows by the "
       L"extra lines and its buttons move down with it, as far as it needs.",
       three);
  // Text wraps within the fixed reference width, so a longer message changes only the height.
  EXPECT_EQ(three.client.cx, 498);
  EXPECT_GT(two.client.cy, 218);
  EXPECT_GT(three.client.cy, two.client.cy);
  // The message area takes the text's height; the box grows by as much.
  EXPECT_EQ(three.client.cy - two.client.cy, three.areaHeight - two.areaHeight);
}

TEST_F(MessageBoxTest, VeilsTheParentsContentWhileOpen) {
  auto* parent = new ProbeWindow(L"main_window", true);
  parent->CreateMainWindow();
  WindowGuard guard(*parent);
  Toolkit::CPaintManagerUI& pm = parent->GetPaintManager();
  Toolkit::CControlUI* cover = pm.FindControl(L"cover");
  Toolkit::CControlUI* border = pm.FindControl(L"path_border");

  // Each value starts as the opposite of what is expected, or as one that cannot match, so an
  // actor that never ran fails the test.
  bool coverShown = false;
  int coverHeight = 0;
  Toolkit::Colour borderWhileOpen = 1;
  bool parentEnabled = true;
  CMessageBox* box = NewBox(L"Exit?", kMessageBoxBothButtons);
  {
    PromptActor actor([&](HWND h) {
      coverShown = cover->IsVisible();
      coverHeight = cover->GetFixedHeight();
      borderWhileOpen = border->GetBorderColor();
      parentEnabled = ::IsWindowEnabled(*parent) != FALSE;
      PostEscape(h);
    });
    // The veil is put up before the box is created, so it is already there when the actor finds
    // the prompt.
    box->ShowModal(&pm, *parent, false);
  }
  EXPECT_TRUE(coverShown);
  EXPECT_EQ(coverHeight, 460) << "the whole content of the 718 x 538 window";
  EXPECT_EQ(borderWhileOpen, 0u);
  EXPECT_FALSE(parentEnabled);
  EXPECT_FALSE(cover->IsVisible());
  // The frame gets back a fixed colour, not the one it had before, so this value has to agree with
  // the constant in the message box code.
  EXPECT_EQ(border->GetBorderColor(), 0xFFDFE0E3u);
  EXPECT_TRUE(::IsWindowEnabled(*parent));
}

}  // namespace
