// The process entry shared by the three programs: harden library loading,
// initialise COM, run the application object, and exit with 0 whatever the
// run's result (results are visible only in the log).
#pragma once

#include "startup.h"
#include "unique_resource.h"

template <typename App>
int RunTavikProgram(const wchar_t* commandLine) {
  Utils::SetSafeDllSearchMode();
  Utils::ComApartment com;
  {
    App app;
    app.Run(commandLine ? commandLine : L"");
  }
  return 0;
}
