// A process's executable and its top-level windows, found from outside among
// the desktop's windows: how the tests find the windows and prompts of the
// programs they start, or of their own process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The full path of the process's executable; empty when it cannot be read.
std::wstring ProcessImagePath(unsigned long processId);

// The visible top-level windows of the class that belong to the process, in
// the desktop's order (topmost first).
std::vector<HWND> ProcessWindows(unsigned long processId, const wchar_t* className);
// The same for every process whose executable is programPath (compared
// without regard to case).
std::vector<HWND> ProgramWindows(const std::wstring& programPath, const wchar_t* className);
// The first of ProcessWindows, or null.
HWND FindProcessWindow(unsigned long processId, const wchar_t* className);
