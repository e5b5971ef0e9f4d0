// Converting the system's device-form paths (\Device\HarddiskVolume3\Users\...)
// into drive-letter form (C:\Users\...).
#pragma once

#include <map>
#include <string>

namespace Utils {

// Device name (\Device\HarddiskVolume3) to drive (C:), in ascending order of
// device name.
using DeviceMap = std::map<std::wstring, std::wstring>;

// One entry per logical drive whose DOS-device query answers.
DeviceMap ReadDeviceMap();

// Replaces the first device of map, in ascending order, that is a
// case-insensitive prefix of path followed by a separator or the end of the
// path, with its drive. True when a drive was substituted; otherwise path is
// unchanged. \Device\HarddiskVolume1 is never a match for a path on
// \Device\HarddiskVolume10.
bool DevicePathToDosPath(std::wstring& path, const DeviceMap& map);

// The same with the process-wide map, read on first use (again on a later use
// while it is still empty) and then kept for the life of the process; a drive
// added later is not in it. Safe from any thread.
bool DevicePathToDosPath(std::wstring& path);

// A name in the DOS-devices namespace with a drive (\??\C:\x or \??\C:) loses
// its \??\ prefix. True when it had that form.
bool StripDosDevicesPrefix(std::wstring& path);

}  // namespace Utils
