// The uninstall procedure: removes one installation for the current user —
// registry records, shortcuts, running product processes and lock holders,
// the data directory, version directories, the install root's files and,
// when nothing is left in it, the root itself. Every step is attempted and
// failures are only logged; the result is always 0.
#pragma once

#include <string>

#include "base/progress_callback.h"

namespace UninstallUtils {

// Removes the installation below installRoot (with or without a trailing
// separator), which the caller has checked to hold "tavik.ini". Reports 4, 20,
// 40, 80 and 100, each with an empty text, to callback, or to the log through
// _LogCallback("Uninstall") when callback is empty. Needs g_app (the product
// configuration and display name) and COM on the calling thread. Returns 0.
int Uninstall(const std::wstring& installRoot, ProgressCallback callback);

// A callback that writes each report as one log line: 100 as
// "UninstallUtils::<name> success, <text>", 0..99 as
// "UninstallUtils::<name> progress <n>, <text>" (both information), below 0 as
// "UninstallUtils::<name> failed, <text>" (error).
ProgressCallback _LogCallback(const std::wstring& name);

}  // namespace UninstallUtils
