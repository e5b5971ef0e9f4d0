// The process-wide DPI object. The toolkit treats the process as per-monitor
// DPI aware from the start and keeps a process scale percent (initially 100),
// plus the DPI or scale that start-up may force on every window.
#pragma once

#include <windows.h>

namespace Toolkit {

class CDPI {
 public:
  // The toolkit's own awareness level; always per-monitor (2).
  static int GetAwareness() { return 2; }

  // Asks the system for the awareness through "Shcore.dll"'s
  // SetProcessDpiAwareness (loaded at run time). True on success; on failure
  // the last error tells why (the toolkit's own rules stay the same).
  static bool SetDPIAwareness(int awareness);

  // The process scale percent, and lengths scaled with it:
  // Scale(x) = MulDiv(x, scale, 100), ScaleBack(x) = MulDiv(x, 100, scale).
  static int GetScale();
  static int Scale(int x);
  static int ScaleBack(int x);

  // Sets every existing window to DPI d (scale MulDiv(d, 100, 96)), and
  // remembers d for windows created later. A d of 0 or below is ignored.
  static void SetAllDPI(int dpi);
  // The same with a scale percent (1 and above).
  static void SetAllScale(int percent);
  // What SetAllDPI and SetAllScale call with the new scale percent to bring
  // the existing windows along; the windows' owner sets it (null: none).
  using WindowScaleHandler = void (*)(int percent);
  static void SetWindowScaleHandler(WindowScaleHandler handler);

  // What start-up forced; 0 when nothing.
  static int GetForcedDPI();
  static int GetForcedScale();

  // The scale percent of the monitor nearest to the window (see
  // MonitorScaleFromValues).
  static int GetMonitorScale(HWND window);

  // The monitor-scale rule on measured values: the monitor's effective DPI
  // from GetDpiForMonitor (0 when unavailable), the screen's DESKTOPHORZRES,
  // HORZRES and LOGPIXELSX.
  static int MonitorScaleFromValues(int monitorDpi, int desktopHorzRes, int horzRes,
                                    int logPixelsX);

  // Back to the start state (scale 100, nothing forced); for tests.
  static void ResetForTests();
};

}  // namespace Toolkit
