/*
 * Builds a table from device names to drive letters and uses it to rewrite the start of a path in
 * place. The overload without a map shares one table between all callers and fills it under a
 * lock.
 */
#include "files/device_paths.h"

#include <windows.h>

#include <atomic>
#include <cwctype>
#include <mutex>

#include "base/path_util.h"

namespace Utils {

DeviceMap ReadDeviceMap() {
  DeviceMap map;
  constexpr DWORD kDriveStringsLimit = 511;
  wchar_t drives[kDriveStringsLimit + 1] = {};
  const DWORD length = ::GetLogicalDriveStringsW(kDriveStringsLimit, drives);
  // A length above the limit is the size needed, not a filled buffer.
  if (length == 0 || length > kDriveStringsLimit) return map;
  // The buffer holds null-terminated roots one after another, such as "C:\" and "D:\", closed by
  // an empty string.
  for (const wchar_t* root = drives; *root != L'\0'; root += wcslen(root) + 1) {
    if (root[0] == L'\0' || root[1] != L':') continue;
    const wchar_t drive[3] = {root[0], L':', L'\0'};
    wchar_t device[MAX_PATH] = {};
    if (::QueryDosDeviceW(drive, device, MAX_PATH) != 0 && device[0] != L'\0') {
      map[device] = drive;
    }
  }
  return map;
}

bool DevicePathToDosPath(std::wstring& path, const DeviceMap& map) {
  for (const auto& [device, drive] : map) {
    const size_t n = device.size();
    if (n == 0 || path.size() < n || _wcsnicmp(path.c_str(), device.c_str(), n) != 0) continue;
    if (path.size() > n && !IsPathSeparator(path[n])) continue;
    path.replace(0, n, drive);
    return true;
  }
  return false;
}

bool DevicePathToDosPath(std::wstring& path) {
  static std::mutex fillLock;
  static DeviceMap map;
  static std::atomic<bool> filled{false};
  // Once filled the map is only read, so readers need no lock.
  if (filled.load(std::memory_order_acquire)) return DevicePathToDosPath(path, map);
  std::lock_guard<std::mutex> guard(fillLock);
  // Checked again because another thread may have filled the map while this one waited for the
  // lock.
  if (!filled.load(std::memory_order_relaxed)) {
    map = ReadDeviceMap();
    // The release store pairs with the acquire load above: a thread that sees true also sees the
    // complete map.
    if (!map.empty()) filled.store(true, std::memory_order_release);
  }
  return DevicePathToDosPath(path, map);
}

bool StripDosDevicesPrefix(std::wstring& path) {
  if (path.size() < 6 || path.compare(0, 4, L"\\??\\") != 0) return false;
  if (!std::iswalpha(path[4]) || path[5] != L':') return false;
  if (path.size() > 6 && path[6] != L'\\') return false;
  path.erase(0, 4);
  return true;
}

}  // namespace Utils
