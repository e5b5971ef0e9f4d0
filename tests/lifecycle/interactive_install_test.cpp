// The interactive install as a user goes through it: the real installer's
// window under Wine and Xvfb, driven with real X input (xdotool), in a
// profile of its own.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include <oleacc.h>

#include "accessible_tree.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "install/install_lock.h"
#include "installed_product.h"
#include "installer_windows.h"
#include "registry_sandbox.h"

namespace lifecycle {
namespace {

namespace fs = std::filesystem;

constexpr unsigned long kInstallTimeoutMs = 120000;

// Polls until the file exists and holds text (at most timeoutMs).
bool WaitForFileText(const std::wstring& path, const std::string& text, unsigned long timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (ReadWholeFile(path).find(text) != std::string::npos) return true;
    if (::GetTickCount64() > end) return false;
    ::Sleep(100);
  }
}

// Polls until window is the foreground window, which gets the keys (at most
// timeoutMs): keys sent before a prompt has the focus would reach nothing.
bool WaitForForeground(HWND window, unsigned long timeoutMs = 5000) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  while (::GetForegroundWindow() != window) {
    if (::GetTickCount64() > end) return false;
    ::Sleep(50);
  }
  ::Sleep(100);
  return true;
}

// Polls until the window's rectangle has not changed for 300 ms (at most 5 s).
void WaitForSteadyWindow(HWND window) {
  RECT last = {};
  ::GetWindowRect(window, &last);
  int steady = 0;
  for (int i = 0; i < 100 && steady < 6; ++i) {
    ::Sleep(50);
    RECT now = {};
    ::GetWindowRect(window, &now);
    steady = ::EqualRect(&now, &last) ? steady + 1 : 0;
    last = now;
  }
}

class InteractiveInstall : public ProductTest {
 protected:
  void SetUp() override {
    if (!XInputAvailable()) GTEST_SKIP() << "xdotool is not installed (scripts/setup.sh)";
    ProductTest::SetUp();
  }
  void TearDown() override {
    // Applications the installs started would outlive the test.
    EndProcessesUnder(DefaultRoot());
    EndProcessesUnder(m_profile.work());
    ProductTest::TearDown();
  }

  RunningProgram StartInstaller(const std::wstring& arguments) const {
    RunningProgram installer = m_profile.Start(BuiltProgramPath(L"TavikInstaller.exe"), arguments);
    // A start of the built installer failed once at once, with no other test
    // running: the system's error names the cause should it fail again.
    EXPECT_TRUE(installer.started()) << "the installer did not start, error "
                                     << installer.startError();
    return installer;
  }
  std::wstring LaunchRecord() const {
    return m_profile.roaming() + L"\\" + kDataDir + L"\\sample-app\\launches.txt";
  }

  // Leaves the window as a user does: Escape, then "Exit" in the confirmation.
  static void ExitThroughConfirmation(RunningProgram& installer, HWND window) {
    XClick(window, InstallWindowPoint(window, 320, 10));  // focus, on the empty title area
    XKey("Escape");
    const HWND box = WaitForProcessWindow(installer.processId(), kPromptClass);
    ASSERT_NE(box, nullptr) << "no exit confirmation";
    // A scaled prompt shows before it has taken its final size and place,
    // and where "Exit" lies follows from both.
    WaitForSteadyWindow(box);
    const POINT exit = PromptButton(box, false);
    RECT boxRect = {};
    ::GetWindowRect(box, &boxRect);
    XClick(box, exit);
    ASSERT_TRUE(installer.Wait(30000))
        << "the installer did not end after Exit, clicked at " << exit.x << "," << exit.y
        << " in the prompt at " << boxRect.left << "," << boxRect.top << "-" << boxRect.right
        << "," << boxRect.bottom << (::IsWindowVisible(box) ? ", still shown" : ", gone");
    EXPECT_EQ(installer.exitCode(), 0u);
  }
};

struct WindowCase {
  const wchar_t* options;
  const wchar_t* title;
  SIZE closed;
  SIZE open;
};

class InstallWindowLook : public InteractiveInstall,
                          public ::testing::WithParamInterface<WindowCase> {};

TEST_P(InstallWindowLook, OpensClosedAndCustomOptionsGrowIt) {
  const WindowCase& c = GetParam();
  RunningProgram installer = StartInstaller(c.options);
  ASSERT_TRUE(installer.started());
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr) << "the install window did not show";
  ASSERT_TRUE(WaitForWindowSize(window, c.closed));
  EXPECT_EQ(WindowTitle(window), c.title);

  XClick(window, InstallWindowPoint(window, kOptionsSwitchClosed.x, kOptionsSwitchClosed.y));
  EXPECT_TRUE(WaitForWindowSize(window, c.open)) << "Custom Options did not open";
  // The switch now lies in the part the window has just grown by.
  XClick(window, InstallWindowPoint(window, kOptionsSwitchOpen.x, kOptionsSwitchOpen.y));
  EXPECT_TRUE(WaitForWindowSize(window, c.closed)) << "Custom Options did not close";

  ExitThroughConfirmation(installer, window);
  // The folder check left no folder behind, and nothing was installed.
  EXPECT_FALSE(fs::exists(DefaultRoot()));
}

INSTANTIATE_TEST_SUITE_P(
    LanguagesAndScales, InstallWindowLook,
    ::testing::Values(WindowCase{L"--lang=en", L"Qorvane3.0", {718, 478}, {718, 538}},
                      WindowCase{L"--lang=cn", L"\u67ef\u6c83\u5185" L"3.0", {718, 478}, {718, 538}},
                      WindowCase{L"--lang=jp", L"Qorvane3.0", {718, 478}, {718, 538}},
                      WindowCase{L"--lang=en --scale=150", L"Qorvane3.0", {1038, 678}, {1038, 768}}));

TEST_F(InteractiveInstall, FolderThatCannotBeWrittenOpensTheOptionsAndBlocksInstalling) {
  // The default folder lies on a drive that does not exist: it can be neither
  // created nor written.
  m_profile.SetVariable(L"LOCALAPPDATA", L"Q:\\missing");
  RunningProgram installer = StartInstaller(L"--lang=en");
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(WaitForWindowSize(window, {718, 538})) << "the options must open by themselves";

  // "Install Now" and "Custom Options" are disabled: clicks change nothing.
  XClick(window, InstallWindowPoint(window, kInstallButton.x, kInstallButton.y));
  XClick(window, InstallWindowPoint(window, kOptionsSwitchOpen.x, kOptionsSwitchOpen.y));
  EXPECT_TRUE(WaitForWindowSize(window, {718, 538}));
  EXPECT_FALSE(installer.Wait(1000)) << "no install may start";
  EXPECT_EQ(CountLinesContaining(InstallerLog(m_profile), "_StartInstallThread"), 0);

  ExitThroughConfirmation(installer, window);
}

TEST_F(InteractiveInstall, EscapeThatClosesTheFolderBrowserDoesNotAskToExit) {
  RunningProgram installer = StartInstaller(L"--lang=en");
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWindowSize(window, {718, 478}));
  XClick(window, InstallWindowPoint(window, kOptionsSwitchClosed.x, kOptionsSwitchClosed.y));
  ASSERT_TRUE(WaitForWindowSize(window, {718, 538}));
  XClick(window, InstallWindowPoint(window, kFolderButton.x, kFolderButton.y));
  const HWND browser = WaitForProcessWindow(installer.processId(), L"#32770", 10000);
  ASSERT_NE(browser, nullptr) << "the folder browser did not open";
  ::Sleep(500);
  XKey("Escape");
  for (int i = 0; i < 50 && ::IsWindowVisible(browser); ++i) ::Sleep(100);
  ASSERT_FALSE(::IsWindowVisible(browser)) << "Escape did not close the folder browser";
  ::Sleep(1500);
  EXPECT_EQ(FindProcessWindow(installer.processId(), kPromptClass), nullptr)
      << "the Escape meant for the browser opened the exit confirmation";

  ExitThroughConfirmation(installer, window);
}

class InstallNow : public InteractiveInstall, public ::testing::WithParamInterface<const wchar_t*> {};

TEST_P(InstallNow, InstallsTheSampleAndStartsItThroughTheLauncher) {
  const bool scaled = std::wstring(GetParam()).find(L"--scale=150") != std::wstring::npos;
  RunningProgram installer = StartInstaller(GetParam());
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWindowSize(window, scaled ? SIZE{1038, 678} : SIZE{718, 478}));
  XClick(window, InstallWindowPoint(window, kInstallButton.x, kInstallButton.y));
  ASSERT_TRUE(installer.Wait(kInstallTimeoutMs)) << "the installer did not end";
  EXPECT_EQ(installer.exitCode(), 0u);

  const std::wstring root = DefaultRoot() + L"\\";
  EXPECT_EQ(ReadWholeFile(root + L"tavik.ini"), "app");
  EXPECT_EQ(ReadRegistryValue(HKEY_CURRENT_USER, kProductKey, L"InstallDir").text, root);
  const bool chinese = std::wstring(GetParam()).find(L"--lang=cn") != std::wstring::npos;
  EXPECT_TRUE(fs::exists(DesktopShortcut(chinese ? kChineseProductName : L"Qorvane3.0")));
  // The launcher started the application with the start time.
  EXPECT_TRUE(WaitForFileText(LaunchRecord(), "--start_time", 30000));

  const std::vector<std::string> log = InstallerLog(m_profile);
  const std::string rootUtf8 = Utils::WideToUtf8(root);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::_StartInstallThread install to " + rootUtf8), 1);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::Install success, launch " + rootUtf8 +
                                          "Qorvane3.0.exe"),
            1);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::_OnInstallSuccess, launch '"), 1);
  // The window's layouts are read through the installer's own library loader
  // (signature checked on Windows; Wine's libraries carry no signature).
  EXPECT_EQ(CountLinesContaining(log, "xmllite.dll' carries no signature, loaded from"), 1);
}

INSTANTIATE_TEST_SUITE_P(Scales, InstallNow,
                         ::testing::Values(L"--lang=en", L"--lang=cn", L"--lang=jp --scale=150"));

TEST_F(InteractiveInstall, SecondInstallerShowsOnlyItsPromptAndEnds) {
  RunningProgram first = StartInstaller(L"--lang=en");
  const HWND window = WaitForProcessWindow(first.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWindowSize(window, {718, 478}));

  RunningProgram second = StartInstaller(L"--lang=en");
  const HWND box = WaitForProcessWindow(second.processId(), kPromptClass);
  ASSERT_NE(box, nullptr) << "no already-installing prompt";
  EXPECT_EQ(FindProcessWindow(second.processId(), kInstallWindowClass), nullptr);
  XClick(box, PromptButton(box, true));  // its single button, "Exit"
  ASSERT_TRUE(second.Wait(30000));
  EXPECT_EQ(second.exitCode(), 0u);
  EXPECT_FALSE(first.Wait(0)) << "the first installer must go on";

  ExitThroughConfirmation(first, window);
}

TEST_F(InteractiveInstall, KeyboardAloneOpensOptionsAnswersThePromptAndInstalls) {
  RunningProgram installer = StartInstaller(L"--lang=en");
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWindowSize(window, {718, 478}));

  // Focus order: Install Now, Custom Options, then (once open) the folder's
  // browse button and the start-up check box, then the caption buttons.
  XKey("Tab");
  XKey("Tab");
  XKey("space");  // Custom Options
  ASSERT_TRUE(WaitForWindowSize(window, {718, 538})) << "Space did not open the options";
  XKey("Tab");
  XKey("Tab");
  XKey("space");  // the start-up check box: off

  // Escape asks; Enter answers with the prompt's primary button, "Continue".
  XKey("Escape");
  const HWND box = WaitForProcessWindow(installer.processId(), kPromptClass);
  ASSERT_NE(box, nullptr) << "no exit confirmation";
  ASSERT_TRUE(WaitForForeground(box)) << "the prompt did not take the focus";
  XKey("Return");
  for (int i = 0; i < 50 && ::IsWindowVisible(box); ++i) ::Sleep(100);
  ASSERT_FALSE(::IsWindowVisible(box)) << "Enter did not answer the prompt";
  EXPECT_FALSE(installer.Wait(500)) << "Continue must keep the installer";

  // Alt+F4 is the close request too; on the prompt it closes the prompt.
  XKey("alt+F4");
  const HWND second = WaitForProcessWindow(installer.processId(), kPromptClass);
  ASSERT_NE(second, nullptr) << "Alt+F4 did not ask";
  ASSERT_TRUE(WaitForForeground(second)) << "the prompt did not take the focus";
  XKey("alt+F4");
  for (int i = 0; i < 50 && ::IsWindowVisible(second); ++i) ::Sleep(100);
  ASSERT_FALSE(::IsWindowVisible(second)) << "Alt+F4 did not close the prompt";
  EXPECT_FALSE(installer.Wait(500)) << "closing the prompt keeps the installer";

  // The focus came back to the check box: on past the caption buttons to
  // Install Now, and Enter installs.
  XKey("Tab");
  XKey("Tab");
  XKey("Tab");
  XKey("Return");
  ASSERT_TRUE(installer.Wait(kInstallTimeoutMs)) << "the installer did not end";
  EXPECT_EQ(installer.exitCode(), 0u);
  EXPECT_EQ(ReadWholeFile(DefaultRoot() + L"\\tavik.ini"), "app");
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).text.empty())
      << "the start-up option was switched off with Space";
  EXPECT_TRUE(WaitForFileText(LaunchRecord(), "--start_time", 30000));
}

// The accessible tree a screen reader reads, view by view. Each row: name,
// role, whether it shows, and the state flags it must have.
struct AccessibleExpectation {
  const wchar_t* name;
  long role;
  bool shown;
  long flags;
};

void ExpectAccessible(const std::vector<AccessibleItem>& items,
                      std::initializer_list<AccessibleExpectation> expected, const char* view) {
  for (const AccessibleExpectation& e : expected) {
    const AccessibleItem* item = FindAccessible(items, e.name);
    ASSERT_NE(item, nullptr) << view << ": no item named " << Utils::WideToUtf8(e.name);
    EXPECT_EQ(item->role, e.role) << view << ": " << Utils::WideToUtf8(e.name);
    EXPECT_EQ(item->Has(STATE_SYSTEM_INVISIBLE), !e.shown) << view << ": " << Utils::WideToUtf8(e.name);
    EXPECT_EQ(item->state & e.flags, e.flags) << view << ": " << Utils::WideToUtf8(e.name);
  }
}

TEST_F(InteractiveInstall, ScreenReadersReadTheStartOptionsPromptAndProgressViews) {
  RunningProgram installer = StartInstaller(L"--lang=en");
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForWindowSize(window, {718, 478}));

  std::vector<AccessibleItem> start = ReadAccessibleTree(window);
  ASSERT_FALSE(start.empty()) << "the window answers no accessible object";
  ExpectAccessible(start,
                   {{L"Install Now", ROLE_SYSTEM_PUSHBUTTON, true, STATE_SYSTEM_DEFAULT | STATE_SYSTEM_FOCUSABLE},
                    {L"Custom Options", ROLE_SYSTEM_CHECKBUTTON, true, STATE_SYSTEM_FOCUSABLE},
                    {L"Minimize", ROLE_SYSTEM_PUSHBUTTON, true, 0},
                    {L"Close", ROLE_SYSTEM_PUSHBUTTON, true, 0},
                    {L"Browse", ROLE_SYSTEM_PUSHBUTTON, false, 0},
                    {L"Launch on startup", ROLE_SYSTEM_CHECKBUTTON, false, STATE_SYSTEM_CHECKED}},
                   "start");
  const AccessibleItem* install = FindAccessible(start, L"Install Now");
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install->defaultAction, L"Press");
  EXPECT_FALSE(FindAccessible(start, L"Custom Options")->Has(STATE_SYSTEM_CHECKED));
  bool folderField = false;
  for (const AccessibleItem& item : start) {
    if (item.role != ROLE_SYSTEM_TEXT) continue;
    folderField = true;
    EXPECT_EQ(item.value, DefaultRoot() + L"\\");
    EXPECT_TRUE(item.Has(STATE_SYSTEM_READONLY));
    EXPECT_TRUE(item.Has(STATE_SYSTEM_INVISIBLE));
  }
  EXPECT_TRUE(folderField) << "the folder field is read as read-only text";

  // The options view, opened from the keyboard: the switch has the focus.
  XKey("Tab");
  XKey("Tab");
  XKey("space");
  ASSERT_TRUE(WaitForWindowSize(window, {718, 538}));
  ExpectAccessible(ReadAccessibleTree(window),
                   {{L"Custom Options", ROLE_SYSTEM_CHECKBUTTON, true,
                     STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSED},
                    {L"Browse", ROLE_SYSTEM_PUSHBUTTON, true, STATE_SYSTEM_FOCUSABLE},
                    {L"Launch on startup", ROLE_SYSTEM_CHECKBUTTON, true, STATE_SYSTEM_CHECKED}},
                   "options");

  // A prompt: its message and both buttons; "Continue" is the default.
  XKey("Escape");
  const HWND box = WaitForProcessWindow(installer.processId(), kPromptClass);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(WaitForForeground(box)) << "the prompt did not take the focus";
  ExpectAccessible(ReadAccessibleTree(box),
                   {{L"Installation will stop if you exit. Continue installing?",
                     ROLE_SYSTEM_STATICTEXT, true, 0},
                    {L"Continue", ROLE_SYSTEM_PUSHBUTTON, true, STATE_SYSTEM_DEFAULT},
                    {L"Exit", ROLE_SYSTEM_PUSHBUTTON, true, 0}},
                   "prompt");
  XKey("Return");
  for (int i = 0; i < 50 && ::IsWindowVisible(box); ++i) ::Sleep(100);
  ASSERT_FALSE(::IsWindowVisible(box)) << "Enter did not answer the prompt";
  ASSERT_TRUE(WaitForForeground(window));

  // The progress view, started through the accessible default action. The
  // install lock held here keeps the install waiting in that view (for at
  // most the install's bound on the wait) until the view has been read: an
  // unhindered install of the sample lasts about a second.
  Utils::CInstallLock heldByTest;
  ASSERT_EQ(heldByTest.Acquire(kProductInfoKey, 0, L"test"),
            Utils::CInstallLock::Outcome::kAcquired);
  std::vector<AccessibleItem> progress;
  {
    Utils::ComApartment apartment;
    Utils::ComPtr<IAccessible> client;
    const IID accessibleIid = {0x618736e0, 0x3c3d, 0x11cf,
                               {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    ASSERT_TRUE(SUCCEEDED(::AccessibleObjectFromWindow(
        window, static_cast<DWORD>(OBJID_CLIENT), accessibleIid, client.put_void())));
    VARIANT child;
    ::VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = FindAccessible(ReadAccessibleTree(window), L"Install Now")->id;
    ASSERT_EQ(client->accDoDefaultAction(child), S_OK);
  }
  for (int i = 0; i < 100; ++i) {
    progress = ReadAccessibleTree(window);
    bool shown = false;
    for (const AccessibleItem& item : progress) {
      if (item.role == ROLE_SYSTEM_PROGRESSBAR && !item.Has(STATE_SYSTEM_INVISIBLE)) shown = true;
    }
    if (shown) break;
    ::Sleep(20);
  }
  bool bar = false;
  for (const AccessibleItem& item : progress) {
    if (item.role != ROLE_SYSTEM_PROGRESSBAR) continue;
    bar = true;
    EXPECT_FALSE(item.Has(STATE_SYSTEM_INVISIBLE)) << "the progress view shows its bar";
    ASSERT_FALSE(item.value.empty());
    EXPECT_EQ(item.value.back(), L'%') << "the value is a percentage";
  }
  EXPECT_TRUE(bar);
  const AccessibleItem* hidden = FindAccessible(progress, L"Install Now");
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->Has(STATE_SYSTEM_INVISIBLE));
  heldByTest.Release();
  ASSERT_TRUE(installer.Wait(kInstallTimeoutMs));
  EXPECT_TRUE(WaitForFileText(LaunchRecord(), "--start_time", 30000));
}

// The parameter: the answer is "Install Now" (else "Later").
class RunningApplication : public InteractiveInstall,
                           public ::testing::WithParamInterface<bool> {};

TEST_P(RunningApplication, PromptEndsTheApplicationOrTheInstaller) {
  const bool installNow = GetParam();
  ASSERT_EQ(Installer(L"--command=quiet_install").exitCode, 0u);
  RunningProgram application =
      m_profile.Start(DefaultRoot() + L"\\app\\" + kExeName, L"--sample_exit_after=120000");
  ASSERT_TRUE(WaitForFileText(LaunchRecord(), "sample_exit_after", 30000));

  RunningProgram installer = StartInstaller(L"--lang=en");
  const HWND box = WaitForProcessWindow(installer.processId(), kPromptClass);
  for (const std::string& line : InstallerLog(m_profile)) {
    if (!box && line.find("InstallUtils::Install") != std::string::npos) ADD_FAILURE() << line;
  }
  ASSERT_NE(box, nullptr) << "no running-application prompt";
  XClick(box, PromptButton(box, installNow));
  if (installNow) {
    EXPECT_TRUE(application.Wait(30000)) << "the application was not ended";
    const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
    ASSERT_NE(window, nullptr) << "the window must wait for the user";
    ASSERT_TRUE(WaitForWindowSize(window, {718, 478}));
    ExitThroughConfirmation(installer, window);
  } else {
    ASSERT_TRUE(installer.Wait(30000));
    EXPECT_EQ(installer.exitCode(), 0u);
    EXPECT_FALSE(application.Wait(0)) << "Later must leave the application running";
  }
  const std::vector<std::string> log = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(log, "InstallUtils::Install, new running pid=" +
                                          std::to_string(application.processId())),
            1);
  EXPECT_EQ(CountLinesContaining(log, installNow ? "InstallUtils::Install, user choose kill"
                                                 : "InstallUtils::Install, user choose abort"),
            1);
}

INSTANTIATE_TEST_SUITE_P(Answers, RunningApplication, ::testing::Values(true, false));

struct UnattendedCase {
  const wchar_t* versionDirName;
  bool reused;
};

class Unattended : public InteractiveInstall,
                   public ::testing::WithParamInterface<UnattendedCase> {};

TEST_P(Unattended, InstallsIntoTheParentWithoutAsking) {
  const UnattendedCase& c = GetParam();
  const std::wstring parent = m_profile.work() + L"\\unattended";
  const std::wstring versionDir = parent + L"\\" + c.versionDirName;
  fs::create_directories(versionDir);
  fs::copy(SamplePayloadDir(), versionDir, fs::copy_options::recursive);

  RunningProgram installer = StartInstaller(L"--S \"" + versionDir + L"\"");
  ASSERT_TRUE(installer.Wait(kInstallTimeoutMs));
  EXPECT_EQ(installer.exitCode(), 0u);

  EXPECT_TRUE(fs::exists(parent + L"\\tavik.ini"));
  EXPECT_FALSE(fs::exists(DesktopShortcut())) << "no shortcut is asked for";
  EXPECT_TRUE(ReadRegistryValue(HKEY_CURRENT_USER, kRunKey, kRunValue).text.empty());
  const std::vector<std::string> log = InstallerLog(m_profile);
  const std::string dir = Utils::WideToUtf8(versionDir);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::OnUICreated already unzipped to " + dir),
            c.reused ? 1 : 0);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::OnUICreated, unzipped dir " + dir +
                                          " not valid"),
            c.reused ? 0 : 1);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::OnUICreated, auto install to '" +
                                          Utils::WideToUtf8(parent) + "\\'"),
            1);
  // The installer ends before the launcher it started has started the
  // application; the test's clean-up must find it running, or it outlives the
  // test (holding the test runner's output open).
  EXPECT_TRUE(WaitForFileText(LaunchRecord(), "--start_time", 30000));
}

INSTANTIATE_TEST_SUITE_P(VersionDirectories, Unattended,
                         ::testing::Values(UnattendedCase{L"4.9.5", true},
                                           UnattendedCase{L"other", false}));

// Escape while an install runs. The install reuses an unpacked version
// directory, so its progress moves for about two seconds without extracting:
// long enough to ask. The parameter: the answer is "Continue" (else "Exit").
class EscapeDuringInstall : public InteractiveInstall,
                            public ::testing::WithParamInterface<bool> {};

TEST_P(EscapeDuringInstall, PausesUntilAnswered) {
  const bool carryOn = GetParam();
  const std::wstring parent = m_profile.work() + L"\\escape";
  const std::wstring versionDir = parent + L"\\4.9.5";
  fs::create_directories(versionDir);
  fs::copy(SamplePayloadDir(), versionDir, fs::copy_options::recursive);

  RunningProgram installer = StartInstaller(L"--S \"" + versionDir + L"\"");
  const HWND window = WaitForProcessWindow(installer.processId(), kInstallWindowClass);
  ASSERT_NE(window, nullptr);
  // The install is under way from the start and lasts about two seconds on
  // this path: Escape goes to the window at once (real keys need a focusing
  // click and two runs of the input tool first, which a loaded machine made
  // longer than the install).
  PostKey(window, VK_ESCAPE);
  const HWND box = WaitForProcessWindow(installer.processId(), kPromptClass);
  ASSERT_NE(box, nullptr) << "no exit confirmation";

  // While the question is open the install stands still: its two seconds of
  // progress would long be over.
  EXPECT_FALSE(installer.Wait(4000)) << "the install went on while the confirmation was open";
  EXPECT_FALSE(fs::exists(parent + L"\\tavik.ini"));

  XClick(box, PromptButton(box, carryOn));
  ASSERT_TRUE(installer.Wait(kInstallTimeoutMs)) << "the installer did not end";
  EXPECT_EQ(installer.exitCode(), 0u);
  const std::vector<std::string> log = InstallerLog(m_profile);
  EXPECT_EQ(CountLinesContaining(log, "CInstallWindow::Install success"), carryOn ? 1 : 0);
  EXPECT_EQ(fs::exists(parent + L"\\tavik.ini"), carryOn);
  // The launcher starts the application after the installer has ended: give
  // it the time to, so that the test ends it instead of leaving it running
  // (holding the test runner's output open, as a 32-bit prefix showed). That
  // it starts is the subject of the install tests, not of this one.
  if (carryOn) WaitForFileText(LaunchRecord(), "--start_time", 30000);
}

INSTANTIATE_TEST_SUITE_P(Answers, EscapeDuringInstall, ::testing::Values(true, false));

}  // namespace
}  // namespace lifecycle
