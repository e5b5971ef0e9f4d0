// The UTF-8 description of a failed system call used in 7z progress reports.
#pragma once

#include <windows.h>

#include <string>

// "<message>. System error code:<code>", followed by " : <system text>" when
// the system has a text for the code (its line end removed); cut at 1000 bytes.
std::string SystemErrorText(const char* message, DWORD code);
