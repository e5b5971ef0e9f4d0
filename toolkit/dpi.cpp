/*
 * Keeps the process scale and the forced DPI and scale in atomics, and works out the scale of a
 * monitor. SetAllDPI and SetAllScale record the forced value, update the process scale and then
 * tell the registered handler. GetMonitorScale only measures: it collects values from Shcore and
 * GDI, leaves the decision to MonitorScaleFromValues and does not change the process scale.
 */
#include "dpi.h"

#include <shellscalingapi.h>

#include <atomic>

#include "base/unique_resource.h"
#include "system_library.h"
#include "ui_types.h"

namespace Toolkit {

namespace {

std::atomic<int> g_scale{100};
std::atomic<int> g_forcedDpi{0};
std::atomic<int> g_forcedScale{0};
std::atomic<CDPI::WindowScaleHandler> g_windowScaleHandler{nullptr};

// Loads the handler once, so the pointer tested is the one called even if another thread clears it
// in between.
void ScaleEveryWindow(int percent) {
  if (const CDPI::WindowScaleHandler handler = g_windowScaleHandler.load()) handler(percent);
}

// The load is tried once, on first use, and a failure is remembered as null. The module is not
// released here, so procedures taken from it stay callable.
HMODULE Shcore() {
  static const HMODULE module = LoadSystemLibrary(L"shcore.dll");
  return module;
}

// The monitor's effective DPI, or 0 when Shcore cannot tell.
int MonitorEffectiveDpi(HWND window) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, MONITOR_DPI_TYPE, UINT*, UINT*);
  const HMODULE module = Shcore();
  if (!module) return 0;
  const auto getDpi = GetProcedure<GetDpiForMonitorFn>(module, "GetDpiForMonitor");
  if (!getDpi) return 0;
  UINT dpiX = 0;
  UINT dpiY = 0;
  const HMONITOR monitor = ::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  if (FAILED(getDpi(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))) return 0;
  return static_cast<int>(dpiX);
}

}  // namespace

bool CDPI::SetDPIAwareness(int awareness) {
  using SetAwarenessFn = HRESULT(WINAPI*)(PROCESS_DPI_AWARENESS);
  const HMODULE module = Shcore();
  if (!module) return false;
  const auto setAwareness = GetProcedure<SetAwarenessFn>(module, "SetProcessDpiAwareness");
  if (!setAwareness) return false;
  const HRESULT hr = setAwareness(static_cast<PROCESS_DPI_AWARENESS>(awareness));
  if (FAILED(hr)) {
    // The result as a system error code where it is one (E_ACCESSDENIED: the
    // awareness was set before), else the HRESULT itself.
    ::SetLastError(HRESULT_FACILITY(hr) == FACILITY_WIN32 ? HRESULT_CODE(hr)
                                                          : static_cast<DWORD>(hr));
    return false;
  }
  return true;
}

int CDPI::GetScale() { return g_scale.load(); }
int CDPI::Scale(int x) { return MulDivRound(x, GetScale(), 100); }
int CDPI::ScaleBack(int x) { return MulDivRound(x, 100, GetScale()); }

void CDPI::SetAllDPI(int dpi) {
  if (dpi <= 0) return;
  g_forcedDpi.store(dpi);
  // Stored before the handler runs, so code it calls already sees the new scale. A dpi of 144
  // gives 150.
  g_scale.store(ScaleFromDpi(dpi));
  ScaleEveryWindow(ScaleFromDpi(dpi));
}

void CDPI::SetAllScale(int percent) {
  if (percent <= 0) return;
  g_forcedScale.store(percent);
  g_scale.store(percent);
  ScaleEveryWindow(percent);
}

void CDPI::SetWindowScaleHandler(WindowScaleHandler handler) {
  g_windowScaleHandler.store(handler);
}

int CDPI::GetForcedDPI() { return g_forcedDpi.load(); }
int CDPI::GetForcedScale() { return g_forcedScale.load(); }

int CDPI::GetMonitorScale(HWND window) {
  const int monitorDpi = MonitorEffectiveDpi(window);
  Utils::ScopedWindowDc screen(nullptr);
  // Without a screen DC the three values stay 0, which the rule below treats as unknown.
  const int desktopHorzRes = screen.get() ? ::GetDeviceCaps(screen.get(), DESKTOPHORZRES) : 0;
  const int horzRes = screen.get() ? ::GetDeviceCaps(screen.get(), HORZRES) : 0;
  const int logPixelsX = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return MonitorScaleFromValues(monitorDpi, desktopHorzRes, horzRes, logPixelsX);
}

// The first source that differs from 100 percent wins. A monitor DPI of 144 gives 150 at once; 0
// or 96 falls through to the resolution ratio, then to the logical DPI.
int CDPI::MonitorScaleFromValues(int monitorDpi, int desktopHorzRes, int horzRes, int logPixelsX) {
  if (monitorDpi > 0 && monitorDpi != 96 && ScaleFromDpi(monitorDpi) != 100) {
    return ScaleFromDpi(monitorDpi);
  }
  // A device without a horizontal resolution has no ratio to offer.
  int ratio = 100;
  if (horzRes > 0 && desktopHorzRes > 0) {
    // The division is done in double and then truncated: 1920 over 1280 gives 150, 1920 over 1366
    // gives 140.
    ratio = static_cast<int>(static_cast<double>(desktopHorzRes) / horzRes * 100.0);
  }
  if (ratio != 100) return ratio;
  // The ratio is 100 by now, so 120 logical pixels give 125.
  if (logPixelsX > 0 && logPixelsX != 96) return MulDivRound(logPixelsX, ratio, 96);
  return ratio;
}

// Leaves the window scale handler registered.
void CDPI::ResetForTests() {
  g_scale.store(100);
  g_forcedDpi.store(0);
  g_forcedScale.store(0);
}

}  // namespace Toolkit
