// The first phase of the uninstaller: a program cannot delete the folder it
// runs from, so the installed "uninstall.exe" copies itself into the
// temporary folder and lets the copy do the removal.
#pragma once

#include <string>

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
// copy could not be written or started.
std::wstring RunCopiedUninstaller(const std::wstring& tag);

}  // namespace UninstallUtils
