// Controls reach their window only through IControlHost: a recording host
// stands in for the paint manager and shows what each change asks of it.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <functional>
#include <string>
#include <vector>

#include "button.h"
#include "container.h"
#include "control_host.h"
#include "label.h"

using namespace Toolkit;

namespace {

// Logs what the controls ask for as strings, in call order. Tests compare the whole vector, so a
// missing, extra or reordered call fails. The queries (scale, font, image) are answered without
// being logged.
class RecordingHost : public IControlHost {
 public:
  std::vector<std::string> calls;
  int scale = 150;

  void Invalidate(const RECT&) override { calls.push_back("Invalidate"); }
  void NeedUpdate() override { calls.push_back("NeedUpdate"); }
  void EnsureLayout() override { calls.push_back("EnsureLayout"); }
  int GetScale() const override { return scale; }
  int Scale(int x) const override { return MulDivRound(x, scale, 100); }
  const Gdiplus::Font* GetFont(int) override { return nullptr; }
  const CImageData* GetImage(const std::wstring&) override { return nullptr; }
  void SendNotify(CControlUI*, const wchar_t* type, WPARAM, LPARAM, bool) override {
    calls.push_back("SendNotify " + Narrow(type));
  }
  void NotifyAccessible(DWORD event, const CControlUI*) override {
    calls.push_back("NotifyAccessible " + std::to_string(event));
  }
  void ReapObjects(CControlUI*) override { calls.push_back("ReapObjects"); }

 private:
  // Casts character by character, so the result is right only for ASCII text such as the
  // notification names here; null gives an empty string.
  static std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text) out.push_back(static_cast<char>(*text));
    return out;
  }
};

std::string Accessible(DWORD event) { return "NotifyAccessible " + std::to_string(event); }

}  // namespace

TEST(ToolkitControlHost, ChangesAskTheHostForWhatTheyNeed) {
  // Each case is one change and the exact calls it must cause. Changes that affect the layout
  // (hiding, a fixed width) expect NeedUpdate, those that only alter the look expect Invalidate.
  // For a press, selectchanged must come before click.
  struct Case {
    const char* change;
    std::function<void(CLabelUI&, COptionUI&)> apply;
    std::vector<std::string> expected;
  } cases[] = {
      {"new text", [](CLabelUI& label, COptionUI&) { label.SetText(L"Next"); },
       {"Invalidate", Accessible(EVENT_OBJECT_NAMECHANGE)}},
      {"hidden", [](CLabelUI& label, COptionUI&) { label.SetVisible(false); },
       {"NeedUpdate", Accessible(EVENT_OBJECT_HIDE)}},
      {"disabled", [](CLabelUI& label, COptionUI&) { label.SetEnabled(false); },
       {"Invalidate", Accessible(EVENT_OBJECT_STATECHANGE)}},
      {"fixed width", [](CLabelUI& label, COptionUI&) { label.SetFixedWidth(40); },
       {"NeedUpdate"}},
      {"pressed", [](CLabelUI&, COptionUI& option) { option.Activate(); },
       {"Invalidate", Accessible(EVENT_OBJECT_STATECHANGE), "SendNotify selectchanged",
        "SendNotify click"}},
      {"position read", [](CLabelUI& label, COptionUI&) { (void)label.GetPos(); },
       {"EnsureLayout"}},
  };
  for (const Case& c : cases) {
    // Declared before the root, hence destroyed after it: controls still call ReapObjects on their
    // host while they are destroyed. A fresh host and tree for each case keeps one change from
    // affecting the next.
    RecordingHost host;
    CVerticalLayoutUI root;
    auto* label = new CLabelUI;
    auto* option = new COptionUI;
    root.Add(label);
    root.Add(option);
    root.SetHost(&host, nullptr);
    label->SetPos(MakeRect(0, 0, 100, 20));
    option->SetPos(MakeRect(0, 20, 100, 40));
    // Drops whatever joining the host and taking positions has logged, so only the calls of the
    // change itself are compared.
    host.calls.clear();

    c.apply(*label, *option);
    EXPECT_EQ(host.calls, c.expected) << c.change;
  }
}

TEST(ToolkitControlHost, TheTreeSharesOneHostAndScalesWithIt) {
  RecordingHost host;
  CVerticalLayoutUI root;
  auto* inner = new CHorizontalLayoutUI;
  auto* label = new CLabelUI;
  inner->Add(label);
  root.Add(inner);
  root.SetHost(&host, nullptr);
  EXPECT_EQ(label->GetHost(), &host);
  EXPECT_EQ(label->GetParent(), inner);
  // The label sits two levels below the root, yet uses the host's scale: 20 * 150 / 100 = 30.
  EXPECT_EQ(label->Scale(20), 30);

  // A control added later joins the same host.
  auto* late = new CButtonUI;
  host.calls.clear();
  inner->Add(late);
  EXPECT_EQ(late->GetHost(), &host);
  // Joining a tree that already has a host asks for exactly one new layout and nothing else.
  EXPECT_EQ(host.calls, std::vector<std::string>{"NeedUpdate"});
}

TEST(ToolkitControlHost, ControlsWithoutAHostStillWork) {
  COptionUI option;
  option.SetText(L"Agree");
  option.SetVisible(false);
  option.SetVisible(true);
  EXPECT_EQ(option.GetHost(), nullptr);
  // With no host to ask for a scale, values come back unchanged.
  EXPECT_EQ(option.Scale(20), 20);
  EXPECT_EQ(option.GetText(), L"Agree");
  // A press has no window to tell: nothing happens.
  option.Activate();
  EXPECT_FALSE(option.IsSelected());
}

TEST(ToolkitControlHost, AControlLeavesTheHostWhenDestroyed) {
  RecordingHost host;
  {
    // The inner block destroys the label while the host is still alive, so the call made by the
    // destructor can be checked afterwards.
    CLabelUI label;
    label.SetHost(&host, nullptr);
  }
  EXPECT_EQ(host.calls, std::vector<std::string>{"ReapObjects"});
}
