/*
 * Returns what RunTavikProgram makes of the launcher's run as exit code.
 */
#include <windows.h>

#include "app/app_entry.h"
#include "launcher_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return RunTavikProgram<CLauncherApp, ComEntry::kByTheRun>(commandLine);
}
