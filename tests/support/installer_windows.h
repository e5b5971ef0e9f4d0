// The installer's own windows seen from outside, as a user sees them: the
// install window (class "TavikInstallWindow") and its prompts (class
// "DuiMessageBox"), found among the desktop's windows by process, and points
// on them computed from the shipped layouts. Input goes in as real X input
// through xdotool (Wine runs the Unix program), or as posted mouse messages
// where a test only needs the program to end.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "process_windows.h"

constexpr wchar_t kInstallWindowClass[] = L"TavikInstallWindow";
constexpr wchar_t kPromptClass[] = L"DuiMessageBox";

// Polls for it until it shows (at most timeoutMs).
HWND WaitForProcessWindow(unsigned long processId, const wchar_t* className,
                          unsigned long timeoutMs = 30000);
// Polls until the window's outer size is size (at most timeoutMs), then
// gives the window a moment to lay itself out again.
bool WaitForWindowSize(HWND window, SIZE size, unsigned long timeoutMs = 10000);
SIZE WindowSize(HWND window);
std::wstring WindowTitle(HWND window);

// The scale percent a window of the shipped skin is drawn at, from its width
// (the 78-pixel shadow band does not scale).
int SkinScale(HWND window, int contentWidth);

// Screen point of a content point (unscaled pixels from the content's top
// left corner) of the install window.
POINT InstallWindowPoint(HWND window, int contentX, int contentY);
// Content points of the install window's controls.
constexpr POINT kInstallButton = {320, 283};
constexpr POINT kOptionsSwitchClosed = {300, 362};  // inside the switch in every language
constexpr POINT kOptionsSwitchOpen = {300, 420};
constexpr POINT kFolderButton = {443, 343};  // while the options are open
// Screen point of a prompt's "yes" (right) or "no" (left) button.
POINT PromptButton(HWND box, bool yes);

// Ends every process whose executable lies below directory (programs that
// an install started and that would outlive the test).
void EndProcessesUnder(const std::wstring& directory);

// Real X input (xdotool on the Wine display). False when xdotool is missing.
bool XInputAvailable();
// Each returns once xdotool has delivered the input (a test failure when it
// could not), so inputs reach the X server in the order they are made.
// A click on a window waits first until X shows the window where Windows
// has put it, under the point: a scaled, grown or moved window's X window
// follows late.
void XClick(HWND window, POINT screen);
void XKey(const char* keyName);
// Posts a left click at a screen point to the window (move, press, release),
// as its message queue receives a click where Windows places the window.
void PostClick(HWND window, POINT screen);
// Posts a key's press and release to the window, as the keyboard would send
// them to it once it has the focus: for a test that needs the key at a moment
// that real input, which takes its own time to start, may miss.
void PostKey(HWND window, UINT virtualKey);

// Ends every install window of a program as a user leaving it would: the
// close message, then "Exit" in the confirmation (or the single button of any
// other prompt), with posted mouse messages. Watches until destroyed.
class InstallerWindowCloser {
 public:
  explicit InstallerWindowCloser(const std::wstring& programPath);
  ~InstallerWindowCloser();
  InstallerWindowCloser(const InstallerWindowCloser&) = delete;
  InstallerWindowCloser& operator=(const InstallerWindowCloser&) = delete;

 private:
  void Watch();

  std::wstring m_programPath;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};
