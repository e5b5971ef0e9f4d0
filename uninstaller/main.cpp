/*
 * Hands the command line to the uninstaller application, whose result becomes the exit code.
 */
#include <windows.h>

#include "app/app_entry.h"
#include "uninstall_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  return RunTavikProgram<CUninstallApp>(commandLine);
}
