// The message box the launcher shows when the application cannot be started.
#pragma once

#include <windows.h>

#include <string>

// A "Failed" warning box: "<description> failed, error=<code>, <system text>"
// when the system has a text for code, else "<description> failed unknown
// error". Returns when the user closes it.
void ShowErrorBox(DWORD code, const std::wstring& description);
