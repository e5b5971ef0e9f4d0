// The shipped skin read as the installer reads it: each language's install
// window and the prompt layout, with the controls the code looks up and the
// per-language differences.
#include <gtest/gtest.h>
#include <windows.h>

#include "button.h"
#include "dpi.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "shipped_skin_fixture.h"
#include "ui_test_support.h"

namespace {

// One row per language: the command line that selects it, then the file name, texts and sizes its
// layout must give.
struct LanguageCase {
  const wchar_t* commandLine;
  const wchar_t* layoutFile;
  const wchar_t* installText;
  int installWidth;
  int autorunBoxWidth;
  int optionsBoxWidth;
  int optionsTextLeft;
  const wchar_t* autorunText;
};

// The alias ties the display check, scale reset and skin path of ShippedSkinFixture to a
// LanguageCase parameter.
class ShippedSkin : public ShippedSkinFixture<::testing::TestWithParam<LanguageCase>> {};

TEST_P(ShippedSkin, InstallWindowLayoutOfTheLanguage) {
  const LanguageCase& c = GetParam();
  // Built before the window, because ProbeWindow's constructor makes its context from *g_app, and
  // the language that picks the layout's suffix comes from there. Being declared first, it also
  // outlives the guard, so the window is destroyed while the application still exists.
  UITestApp app(c.commandLine);
  auto* window = new ProbeWindow(L"main_window", true);
  EXPECT_EQ(window->GetLayoutFileName(), c.layoutFile);
  window->CreateMainWindow();
  WindowGuard guard(*window);
  Toolkit::CPaintManagerUI& pm = window->GetPaintManager();

  EXPECT_EQ(WindowRect(*window).right - WindowRect(*window).left, 718);
  EXPECT_EQ(WindowRect(*window).bottom - WindowRect(*window).top, 538);
  // Names looked up in each language's layout; a failure prints the name and the loop goes on, so
  // one run lists every missing control.
  for (const wchar_t* name :
       {L"closebtn", L"minbtn", L"start_panel", L"progress_panel", L"start_install", L"path_text",
        L"select_path", L"error_text", L"autorun_check", L"autorun_area", L"path_area",
        L"error_area", L"place_holder", L"option_switch", L"progress_bar", L"progress_text",
        L"cover", L"container_panel", L"path_border"}) {
    EXPECT_NE(pm.FindControl(name), nullptr) << name;
  }
  EXPECT_EQ(pm.FindControl(L"maxbtn"), nullptr);
  EXPECT_EQ(pm.FindControl(L"restorebtn"), nullptr);

  Toolkit::CControlUI* install = pm.FindControl(L"start_install");
  EXPECT_EQ(install->GetText(), c.installText);
  EXPECT_EQ(install->GetFixedWidth(), c.installWidth);
  // The autorun and options widths are checked on the parent box that encloses each control, not
  // on the control itself.
  EXPECT_EQ(pm.FindControl(L"autorun_check")->GetParent()->GetFixedWidth(), c.autorunBoxWidth);
  // FindControl gives a plain control pointer; the cast yields null for another control type, and
  // the assertion stops the case before it is dereferenced.
  auto* options = dynamic_cast<Toolkit::COptionUI*>(pm.FindControl(L"option_switch"));
  ASSERT_NE(options, nullptr);
  EXPECT_FALSE(options->IsSelected());
  EXPECT_EQ(options->GetParent()->GetFixedWidth(), c.optionsBoxWidth);
  EXPECT_EQ(options->GetTextPadding().left, c.optionsTextLeft);
  auto* autorun = dynamic_cast<Toolkit::COptionUI*>(pm.FindControl(L"autorun_check"));
  ASSERT_NE(autorun, nullptr);
  EXPECT_TRUE(autorun->IsSelected());
  EXPECT_EQ(autorun->GetText(), c.autorunText);
  // These three exist in the layout but must start hidden.
  EXPECT_FALSE(pm.FindControl(L"progress_panel")->IsVisible());
  EXPECT_FALSE(pm.FindControl(L"cover")->IsVisible());
  EXPECT_FALSE(pm.FindControl(L"place_holder")->IsVisible());
}

// Values follow the field order of LanguageCase: for English 124 is the install button's width,
// 130 the autorun box, 120 the options box and 20 the left text padding. Japanese needs a wider
// button, 154.
INSTANTIATE_TEST_SUITE_P(
    Languages, ShippedSkin,
    ::testing::Values(LanguageCase{L"--lang=en", L"main_window_en.xml", L"Install Now", 124, 130, 120, 20,
                                   L"Launch on startup"},
                      LanguageCase{L"--lang=cn", L"main_window_cn.xml", L"\u7acb\u5373\u5b89\u88c5", 124, 100, 80, 15,
                                   L"\u5f00\u673a\u65f6\u81ea\u52a8\u542f\u52a8"},
                      LanguageCase{L"--lang=jp", L"main_window_jp.xml",
                                   L"\u4eca\u3059\u3050\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb", 154, 150, 120, 15,
                                   // "PC 起動時に自動起動", without a stray particle
                                   L"PC \u8d77\u52d5\u6642\u306b\u81ea\u52d5\u8d77\u52d5"}));

// TEST_F runs this once, outside the language instantiation, so GetParam() must not be called
// here.
TEST_F(ShippedSkin, PromptLayoutIsTheSameInEveryLanguage) {
  for (const wchar_t* commandLine : {L"--lang=en", L"--lang=jp"}) {
    // Each pass has its own application and window; the guard destroys the box before the
    // application goes.
    UITestApp app(commandLine);
    // Without the language suffix the file name is the same for both command lines.
    auto* box = new ProbeWindow(L"message_box_noyes", false);
    EXPECT_EQ(box->GetLayoutFileName(), L"message_box_noyes.xml");
    box->CreateMainWindow();
    WindowGuard guard(*box);
    EXPECT_EQ(ClientSizeOf(*box).cx, 498);
    EXPECT_EQ(ClientSizeOf(*box).cy, 218);
    for (const wchar_t* name : {L"message", L"message_area", L"yes", L"no"}) {
      EXPECT_NE(box->GetPaintManager().FindControl(name), nullptr) << name;
    }
    EXPECT_EQ(box->m_closeButton, nullptr);
  }
}

}  // namespace
