// The process entry shared by the three programs: harden library loading,
// initialise COM, run the application object, and exit with the code the
// application derives from the run's result (see each program's exit_codes.h).
#pragma once

#include "startup.h"
#include "unique_resource.h"

template <typename App>
int RunTavikProgram(const wchar_t* commandLine) {
  Utils::SetSafeDllSearchMode();
  Utils::ComApartment com;
  int exitCode = 0;
  {
    App app;
    exitCode = app.ExitCode(app.Run(commandLine ? commandLine : L""));
  }
  return exitCode;
}
