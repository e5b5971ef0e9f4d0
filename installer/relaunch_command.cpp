/*
 * Builds the text that starts the program again, with a marker option placed ahead of the caller's
 * arguments.
 */
#include "relaunch_command.h"

#include "format.h"

namespace InstallUtils {
namespace {

// marker, then the arguments when there are any.
std::wstring MarkerFirst(const wchar_t* marker, const std::wstring& arguments) {
  if (arguments.empty()) return marker;
  return Utils::FormatLongString(L"%s %s", marker, arguments.c_str());
}

}  // namespace

std::wstring DesktopUserRelaunchCommand(const std::wstring& programPath,
                                        const std::wstring& arguments) {
  // The quotes keep a path with spaces together: C:\a b\p.exe with -x gives "C:\a b\p.exe"
  // --tried_desktop_user -x.
  return Utils::FormatLongString(L"\"%s\" %s", programPath.c_str(),
                                 MarkerFirst(L"--tried_desktop_user", arguments).c_str());
}

std::wstring AdminRelaunchParameters(const std::wstring& arguments) {
  return MarkerFirst(L"--tried_admin_user", arguments);
}

}  // namespace InstallUtils
