// Helpers for tests that open real windows: pumping the test thread's
// messages, and the check that the process can open windows at all (under
// Wine that needs an X display; scripts/test.sh starts Xvfb for the run).
#pragma once

#include <functional>

// Dispatches the thread's messages for about `milliseconds`.
void PumpMessages(unsigned milliseconds);

// Dispatches messages until done() is true or the time is up; returns done().
bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs = 5000);

// Whether a window can be created; tests that need one fail with
// kNoDisplayMessage when it cannot.
bool DisplayAvailable();
inline constexpr const char* kNoDisplayMessage =
    "cannot open a window: no X display for Wine (run the tests through scripts/test.sh, "
    "which starts Xvfb, or set DISPLAY)";
