/*
 * Keeps the calling thread's windows responsive while a test waits, by emptying its message queue
 * between checks of a condition.
 */
#include "message_pump.h"

#include <windows.h>

#include <algorithm>

void PumpMessages(unsigned milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Checked before the clock, so done() runs at least once even with a timeout of 0.
    if (done()) return true;
    // The wait below is capped at 10 ms because done() may turn true without a message arriving.
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<ULONGLONG>(end - now, 10)),
                                QS_ALLINPUT);
  }
}

bool DisplayAvailable() {
  static const bool available = [] {
    const HWND probe = ::CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!probe) return false;
    ::DestroyWindow(probe);
    return true;
  }();
  return available;
}
