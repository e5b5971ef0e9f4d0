/*
 * Puts a marker ahead of the user's arguments when building a relaunch, and strips both markers
 * from the split list afterwards.
 */
#include "procedure/relaunch_command.h"

#include <algorithm>

#include "base/format.h"

namespace InstallUtils {
namespace {

constexpr wchar_t kDesktopUserMarker[] = L"--tried_desktop_user";
constexpr wchar_t kAdminMarker[] = L"--tried_admin_user";

// marker, then the arguments when there are any.
std::wstring MarkerFirst(const wchar_t* marker, const std::wstring& arguments) {
  if (arguments.empty()) return marker;
  return Utils::FormatLongString(L"%s %s", marker, arguments.c_str());
}

}  // namespace

std::wstring DesktopUserRelaunchCommand(const std::wstring& programPath,
                                        const std::wstring& arguments) {
  // The quotes keep a path with spaces as one argument: C:\My Apps\s.exe with /q gives "C:\My
  // Apps\s.exe" --tried_desktop_user /q.
  return Utils::FormatLongString(L"\"%s\" %s", programPath.c_str(),
                                 MarkerFirst(kDesktopUserMarker, arguments).c_str());
}

std::wstring AdminRelaunchParameters(const std::wstring& arguments) {
  return MarkerFirst(kAdminMarker, arguments);
}

std::vector<std::wstring> WithoutRelaunchMarkers(std::vector<std::wstring> arguments) {
  // Only whole, case-exact matches go, and the rest keep their order: {s.exe, --tried_admin_user,
  // x} becomes {s.exe, x}, so x is second again.
  arguments.erase(std::remove_if(arguments.begin(), arguments.end(),
                                 [](const std::wstring& argument) {
                                   return argument == kDesktopUserMarker || argument == kAdminMarker;
                                 }),
                  arguments.end());
  return arguments;
}

}  // namespace InstallUtils
