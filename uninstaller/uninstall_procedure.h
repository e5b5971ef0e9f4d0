// The uninstall procedure: removes one installation for the current user —
// registry records, shortcuts, running product processes and lock holders,
// the data directory, version directories, the install root's files and,
// when nothing is left, the root itself. Every step is attempted; the result
// is always 0. Progress 4, 20, 40, 80 and 100 goes to the callback, or to the
// log when the callback is empty.
#pragma once

#include <string>

#include "progress_callback.h"

namespace UninstallUtils {

int Uninstall(const std::wstring& installRoot, ProgressCallback callback);

// A callback that only logs, each line prefixed with "UninstallUtils::<name>".
ProgressCallback _LogCallback(const std::wstring& name);

// Phase one of the uninstaller: copies the running program into the
// temporary folder as "<tag>-copied.exe" and starts the copy with this run's
// arguments plus --source_path="<own path>". Returns the own path when the
// copy now carries on, empty when this program already is the copy or the
// copy could not be made or started (after a warning box).
std::wstring RunCopiedUninstaller(const std::wstring& tag);

}  // namespace UninstallUtils
