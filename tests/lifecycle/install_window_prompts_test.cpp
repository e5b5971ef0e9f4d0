// The install window's prompts against the install's own reports, in-process:
// a report that was already queued when the exit confirmation opened, and a
// failure on the worker while the confirmation is open. The window's two ways
// out (starting the application, ending the process) are recorded instead.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "dpi.h"
#include "install_window.h"
#include "installed_product.h"
#include "installer_windows.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "scoped_env.h"
#include "test_app.h"

namespace lifecycle {
namespace {

std::vector<HWND> VisiblePrompts() {
  return ProcessWindows(::GetCurrentProcessId(), kPromptClass);
}

HWND WaitForPrompt(HWND other = nullptr) {
  for (int i = 0; i < 200; ++i) {
    for (HWND box : VisiblePrompts()) {
      if (box != other) return box;
    }
    ::Sleep(50);
  }
  return nullptr;
}

// A click on a prompt's button ("yes" on the right, "no" on the left).
void ClickPromptButton(HWND box, bool yes) { PostClick(box, PromptButton(box, yes)); }

// The install window with its ways out recorded.
class RecordingInstallWindow : public CInstallWindow {
 public:
  RecordingInstallWindow()
      : CInstallWindow(InstallUI::UISettings(), MakeInstallRequest(*g_app, CInstallConfig())) {}
  using CInstallWindow::OnCloseRequest;

  std::atomic<int> launches{0};
  std::atomic<int> promptsAtLaunch{-1};
  std::atomic<int> ends{0};

 protected:
  void LaunchInstalledApplication(const std::wstring&) override {
    promptsAtLaunch = static_cast<int>(VisiblePrompts().size());
    ++launches;
  }
  void EndInstaller() override { ++ends; }
};

class InstallWindowPrompts : public ProductTest {
 protected:
  InstallWindowPrompts()
      : m_localAppData(L"LOCALAPPDATA", m_profile.local().c_str()),
        m_appData(L"APPDATA", m_profile.roaming().c_str()) {}

  void SetUp() override {
    ASSERT_TRUE(DisplayAvailable()) << kNoDisplayMessage;
    ProductTest::SetUp();
    m_app.ParseCommandLine(L"--lang=en --dpiaware=no");
    ASSERT_EQ(m_app._InitCommon(L"installer",
                                [this] { return m_profile.roaming() + L"\\log"; }, false),
              0);
    Toolkit::CDPI::ResetForTests();
    Toolkit::CPaintManagerUI::SetResourcePath(TAVIK_INSTALLER_SKIN_DIR);
    m_window = new RecordingInstallWindow();
    m_window->CreateMainWindow();
    PumpMessages(200);
  }
  void TearDown() override {
    if (m_window && ::IsWindow(*m_window)) ::DestroyWindow(*m_window);
    PumpMessages(100);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    ProductTest::TearDown();
  }

  ScopedEnv m_localAppData;
  ScopedEnv m_appData;
  TestApp m_app;
  RecordingInstallWindow* m_window = nullptr;
};

TEST_F(InstallWindowPrompts, SuccessQueuedBeforeTheConfirmationWaitsForItsAnswer) {
  // The worker's last report is in the UI thread's queue when Escape opens
  // the confirmation.
  std::thread worker([this] { m_window->OnInstallProgress(100, L"C:\\app\\launcher.exe"); });
  worker.join();
  std::thread user([] {
    const HWND box = WaitForPrompt();
    ::Sleep(1500);  // the queued report and the 200 ms launch delay run meanwhile
    if (box) ClickPromptButton(box, true);  // "Continue installing"
  });
  m_window->OnCloseRequest();
  user.join();
  EXPECT_EQ(m_window->ends, 0);
  ASSERT_TRUE(PumpUntil([&] { return m_window->launches > 0; }, 5000))
      << "the install's end was lost";
  EXPECT_EQ(m_window->promptsAtLaunch, 0) << "the application started under the confirmation";
  PumpMessages(300);
  EXPECT_EQ(m_window->launches, 1);
}

TEST_F(InstallWindowPrompts, FailureWaitsForTheConfirmationThatOwnsTheWindow) {
  std::atomic<int> mostPromptsAtOnce{0};
  std::atomic<bool> enabledUnderFailure{true};
  std::atomic<bool> failureShown{false};
  std::thread failing;
  std::thread user([&] {
    const HWND confirmation = WaitForPrompt();
    if (!confirmation) return;
    failing = std::thread([this] { m_window->OnInstallProgress(-3, L"extract failed"); });
    ::Sleep(1000);
    mostPromptsAtOnce = static_cast<int>(VisiblePrompts().size());
    ClickPromptButton(confirmation, true);  // "Continue installing"
    const HWND failure = WaitForPrompt(confirmation);
    if (!failure) return;
    failureShown = true;
    ::Sleep(500);
    enabledUnderFailure = ::IsWindowEnabled(*m_window) != FALSE;
    ClickPromptButton(failure, true);  // its one button, "Exit"
  });
  m_window->OnCloseRequest();
  // The worker's prompt runs its own loop; this thread keeps the window's
  // messages going meanwhile.
  PumpUntil([&] { return m_window->ends > 0; }, 15000);
  user.join();
  if (failing.joinable()) failing.join();
  EXPECT_EQ(mostPromptsAtOnce, 1) << "the failure prompt opened over the confirmation";
  EXPECT_TRUE(failureShown);
  EXPECT_FALSE(enabledUnderFailure) << "the window was usable under the failure prompt";
  EXPECT_EQ(m_window->ends, 1) << "the failure ends the installer once answered";
}

}  // namespace
}  // namespace lifecycle
