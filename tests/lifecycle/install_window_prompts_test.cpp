// The install window's prompts against the install's own reports, in-process:
// a report that was already queued when the exit confirmation opened, and a
// failure on the worker while the confirmation is open. The window's two ways
// out (starting the application, ending the process) are recorded instead.
// Then the window with stand-in install steps: all it knows of the procedure.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dpi.h"
#include "install_window.h"
#include "installed_product.h"
#include "installer_windows.h"
#include "message_pump.h"
#include "paint_manager.h"
#include "procedure/install_steps.h"
#include "scoped_env.h"
#include "test_app.h"
#include "window_context.h"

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

// What the installer gives its window, with the given steps.
CInstallWindowInputs Inputs(std::unique_ptr<IInstallSteps> steps) {
  CInstallWindowInputs inputs;
  inputs.request = MakeInstallRequest(*g_app, CInstallConfig());
  inputs.steps = std::move(steps);
  inputs.text = [](const char* key) { return g_app->GetString(key); };
  inputs.window = InstallUI::WindowContextOf(*g_app);
  return inputs;
}

// The install window with its ways out recorded.
class RecordingInstallWindow : public CInstallWindow {
 public:
  explicit RecordingInstallWindow(std::unique_ptr<IInstallSteps> steps)
      : CInstallWindow(Inputs(std::move(steps))) {}
  using CInstallWindow::OnCloseRequest;
  Toolkit::CControlUI* Control(const wchar_t* name) { return m_pm.FindControl(name); }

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
    m_window = new RecordingInstallWindow(Steps());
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

  virtual std::unique_ptr<IInstallSteps> Steps() { return MakeInstallProcedureSteps(); }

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

// Steps with set figures for the room a folder needs and has, whose install
// reports success with a made-up launcher at once and records its request.
struct StandInRecord {
  uint64_t required = 0;
  uint64_t free = 0;
  std::atomic<int> installs{0};
  std::wstring installedTo;  // written by the worker before its success report
};

class StandInSteps : public IInstallSteps {
 public:
  explicit StandInSteps(StandInRecord& record) : m_record(record) {}
  std::optional<uint64_t> RequiredBytes(const std::wstring&) const override {
    return m_record.required;
  }
  std::optional<uint64_t> FreeBytes(const std::wstring&) const override { return m_record.free; }
  int Install(const CInstallRequest& request, ProgressCallback progress) const override {
    m_record.installedTo = request.choices.m_installDir;
    ++m_record.installs;
    progress(50, std::wstring());
    progress(100, L"C:\\stand-in\\launcher.exe");
    return 0;
  }

 private:
  StandInRecord& m_record;
};

constexpr uint64_t kMiB = 1024 * 1024;

class InstallWindowSteps : public InstallWindowPrompts,
                           public ::testing::WithParamInterface<std::pair<uint64_t, uint64_t>> {
 protected:
  std::unique_ptr<IInstallSteps> Steps() override {
    m_record.required = GetParam().first;
    m_record.free = GetParam().second;
    return std::make_unique<StandInSteps>(m_record);
  }
  StandInRecord m_record;
};

TEST_P(InstallWindowSteps, TheFolderCheckAndTheInstallAreTheStepsTheWindowIsGiven) {
  // The window checked its default folder with the steps' figures as it
  // opened (the sample's configured 2 GB lies between the two).
  const bool room = m_record.free >= m_record.required;
  Toolkit::CControlUI* install = m_window->Control(L"start_install");
  Toolkit::CControlUI* error = m_window->Control(L"error_text");
  ASSERT_NE(install, nullptr);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(install->IsEnabled(), room);
  EXPECT_EQ(error->IsVisible(), !room);
  if (!room) {
    EXPECT_EQ(error->GetText(), g_app->GetString("Tavik_Installer_NoSpaceDiskError"));
    return;
  }
  CInstallRequest request = MakeInstallRequest(*g_app, CInstallConfig());
  request.choices.m_installDir = m_profile.local() + L"\\chosen\\";
  m_window->_StartInstallThread(request);
  ASSERT_TRUE(PumpUntil([&] { return m_window->launches > 0; }, 5000))
      << "the steps' success did not start the application";
  EXPECT_EQ(m_record.installs, 1);
  EXPECT_EQ(m_record.installedTo, request.choices.m_installDir);
}

INSTANTIATE_TEST_SUITE_P(RoomAndNoRoom, InstallWindowSteps,
                         ::testing::Values(std::make_pair(100 * kMiB, 4096 * kMiB),
                                           std::make_pair(4096 * kMiB, 100 * kMiB)));

}  // namespace
}  // namespace lifecycle
