// Parked directories: a version directory moved aside under a name of its
// own until it can be deleted (and, the same way, a program file that was
// running when a newer one took its place). The installer parks the installed version
// before it puts the new one in place, the launcher parks a directory that
// stands where it moves the current version; each later run that tidies the
// install root deletes what is parked there.
#pragma once

#include <functional>
#include <string>

namespace Utils {

// "<name>.todelete-<stamp>", where stamp is the current UTC time in 100-ns
// units: it never repeats, after a restart either. Earlier releases used a
// count of milliseconds since boot or of seconds since 1970 as the stamp;
// IsParkedName recognises those too.
std::wstring MakeParkedName(const std::wstring& name);

// Whether entry is a parked name: "<name>.todelete-<digits>" with a name
// that is not empty.
bool IsParkedName(const std::wstring& entry);

// Calls visit with the full path of every parked directory of root. Links are
// passed over: whatever one points at was never parked by us.
void ForEachParkedDirectory(const std::wstring& root,
                            const std::function<void(const std::wstring&)>& visit);

// Deletes, as far as it can, every file "<path>.todelete-<digits>" beside
// path: programs moved aside while they ran.
void DeleteParkedFilesOf(const std::wstring& path);

}  // namespace Utils
