// The command lines with which the installer starts itself again, as the
// desktop user or elevated. The marker option that stops a second relaunch
// goes before the user's arguments, which follow as received: an argument that
// leaves a quote open (such as --target_dir="D:\Apps\", whose last quote
// follows a backslash) then can only swallow its own arguments, never the
// marker, so the new process always sees it and never relaunches again.
#pragma once

#include <string>
#include <vector>

namespace InstallUtils {

// "\"<programPath>\" --tried_desktop_user <arguments>", at most 10,240 characters.
std::wstring DesktopUserRelaunchCommand(const std::wstring& programPath,
                                        const std::wstring& arguments);

// "--tried_admin_user <arguments>", the parameters of the elevated start, at
// most 10,240 characters.
std::wstring AdminRelaunchParameters(const std::wstring& arguments);

// The process's arguments as the system split them, without the two markers:
// readers that count arguments by position (the window's unattended install
// takes the second one after the program) then see the list the first process had.
std::vector<std::wstring> WithoutRelaunchMarkers(std::vector<std::wstring> arguments);

}  // namespace InstallUtils
