// The security context of the running program: administrator rights, and
// starting a process as the logged-on desktop user from an elevated one.
#pragma once

#include <windows.h>

namespace Utils {

// Whether the calling thread's effective token is a member of the built-in
// Administrators group. A filtered (unelevated) token under User Account
// Control gives false.
bool IsAdmin();

// Starts a process with a primary token duplicated from the desktop shell's
// process, so that an elevated program can start something unelevated. The
// arguments are those of CreateProcessW (commandLine must be writable). False
// when advapi32 was refused by the signature check or lacks
// CreateProcessWithTokenW, when "SeIncreaseQuotaPrivilege" cannot be enabled,
// when no desktop shell runs, or when the token cannot be taken; true when the
// process was created, and the caller then owns both handles in processInfo.
bool RunAsDesktopUser(const wchar_t* applicationName, wchar_t* commandLine,
                      const wchar_t* workingDirectory, STARTUPINFOW* startupInfo,
                      PROCESS_INFORMATION* processInfo);

}  // namespace Utils
