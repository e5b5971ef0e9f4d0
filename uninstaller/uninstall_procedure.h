// The uninstall procedure: removes one installation for the current user —
// registry records, shortcuts, running product processes and lock holders,
// the data directory, version directories, the install root's files and,
// when nothing is left in it, the root itself. Every step is attempted and
// failures are only logged; the result is always 0.
#pragma once

#include <string>

#include "base/progress_callback.h"
#include "config/product_config.h"

namespace UninstallUtils {

// What one removal is asked to do, made once by the program at start-up.
struct CUninstallRequest {
  // The installation's root (with or without a trailing separator), which the
  // caller has checked to hold "tavik.ini".
  std::wstring installRoot;
  // The product as configured, and its display name (the shortcuts' names).
  CProductConfig product;
  std::wstring productName;
};

// Removes the installation the request names. Reports 4, 20, 40, 80 and 100,
// each with an empty text, to callback, or to the log through
// _LogCallback("Uninstall") when callback is empty. Needs COM on the calling
// thread. Returns 0.
int Uninstall(const CUninstallRequest& request, ProgressCallback callback);

// A callback that writes each report as one log line: 100 as
// "UninstallUtils::<name> success, <text>", 0..99 as
// "UninstallUtils::<name> progress <n>, <text>" (both information), below 0 as
// "UninstallUtils::<name> failed, <text>" (error).
ProgressCallback _LogCallback(const std::wstring& name);

}  // namespace UninstallUtils
