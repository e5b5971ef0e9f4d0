// The install procedure: turns the installer's embedded payload and programs
// into a complete installation for the current user. It closes what holds
// files in the install root, extracts the payload into the version directory,
// places the uninstaller and the launcher, writes the version file, repairs
// and creates shortcuts and writes the registry records.
//
// Progress goes to the callback on the calling thread: 0..99 percent (never
// decreasing), 100 once at the end with the launcher's path, -1 with a
// localised message on a failure that ends the install (the space error, the
// second-installer note, or the general failure note). An empty callback logs
// the reports instead.
//
// The whole run holds the product's install lock (install_lock.h), waiting
// for it at most Utils::kInstallLockWaitMs.
#pragma once

#include "base/progress_callback.h"
#include "procedure/install_request.h"
#include "results/installer_exit_codes.h"

namespace InstallUtils {

// Install's result on success; its failures are the kInstall* rows of
// installer_exit_codes.h, each with the exit code of the quiet install that meets it.
constexpr int kInstallOk = 0;

// An empty m_installDir in the request's choices lets the procedure find the
// install root (the recorded one, or the configured default).
int Install(const CInstallRequest& request, ProgressCallback callback);

// A callback that only logs, each line prefixed with "InstallUtils::<name>".
ProgressCallback _LogCallback(const std::wstring& name);

}  // namespace InstallUtils
