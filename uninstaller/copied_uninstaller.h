// The first phase of the uninstaller: a program cannot delete the folder it
// runs from, so the installed "uninstall.exe" copies itself into the
// temporary folder and lets the copy do the removal.
#pragma once

#include <string>

#include "base/unique_resource.h"

namespace UninstallUtils {

// Name ending of the copy; a program whose own path ends with it is the copy.
constexpr wchar_t kCopiedUninstallerSuffix[] = L"-copied.exe";

// Whether path (case-sensitively) ends with kCopiedUninstallerSuffix.
bool IsCopiedUninstallerPath(const std::wstring& path);

// Copies the running program to "<temporary folder><tag>-copied.exe"
// (replacing a file of that name) and starts the copy through the shell with
// this run's arguments as the run-time split them, program path first, each
// quoted so that the copy reads the same list back (Utils::QuoteArgument) and
// joined with single spaces, then --source_path="<own path>" (a module path
// holds no quote and ends in no backslash); the own folder is its
// working directory. Returns the own path when the copy was started. Returns
// empty when this program already is the copy, or after a warning box when the
// copy could not be written or started. copyProcess, when given, receives the
// started copy's process so that the caller can wait for its result; this
// program's file then moves to "<temporary folder><tag>-installed.exe" so that
// the copy can remove the install root (the copy deletes it once this program
// has ended, copy_handover.h). When it cannot move, copyProcess stays empty and
// the caller must not wait.
// Where a waited-for run moves this program: "<temporary folder><tag>-installed.exe".
std::wstring MovedInstalledPath(const std::wstring& tag);

std::wstring RunCopiedUninstaller(const std::wstring& tag,
                                  Utils::UniqueHandle* copyProcess = nullptr);

}  // namespace UninstallUtils
