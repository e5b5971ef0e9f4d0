// Usage on request: "/?", "-h" or "--help" (the option names "?", "h" and
// "help" in any of the command line's option spellings) asks a program for
// its usage text instead of its work. The programs are window programs, so
// the text is shown in a message box; when they were started from a console,
// or with their standard output redirected, it is written there as well.
#pragma once

#include <string>

#include "app/app.h"

namespace Utils {

// Whether the parsed command line of app asks for the usage text.
bool IsUsageRequest(const CTavikApp& app);

// Writes text to the standard output when it is redirected to a file or a
// pipe, otherwise to the console of the parent process when there is one;
// then shows it in a message box captioned with the program's file name.
// Lines end with '\n'; console and file output get "\r\n".
void ShowUsage(const std::wstring& text);

}  // namespace Utils
