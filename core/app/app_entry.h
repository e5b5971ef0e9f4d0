// The process entry shared by the three programs: harden library loading,
// enter COM (see ComEntry), run the application object, and exit with the
// code the application derives from the run's result (see each program's
// exit-code list).
#pragma once

#include <optional>

#include "app/startup.h"
#include "base/unique_resource.h"

// When the entry's thread enters COM. The installer's windows and the shell
// calls of the installer and the uninstaller expect it from the start; the
// launcher enters it itself where it reads shortcuts, after the application was
// started, because entering it loads the window libraries (and under Wine
// connects to the display), which the launch does not need.
enum class ComEntry { kAtStart, kByTheRun };

template <typename App, ComEntry comEntry = ComEntry::kAtStart>
int RunTavikProgram(const wchar_t* commandLine) {
  Utils::SetSafeDllSearchMode();
  std::optional<Utils::ComApartment> com;
  if (comEntry == ComEntry::kAtStart) com.emplace();
  int exitCode = 0;
  {
    App app;
    exitCode = app.ExitCode(app.Run(commandLine ? commandLine : L""));
  }
  return exitCode;
}
