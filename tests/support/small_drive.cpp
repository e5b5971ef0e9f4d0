/*
 * Makes a tmpfs of a given size appear as a Wine drive by running Unix tools in three steps:
 * create the mount point, mount, link a drive letter. Each step is recorded in a member as it is
 * reached, so the destructor undoes just what was done, in reverse order. The root is set last,
 * which is what makes the drive ready.
 */
#include "small_drive.h"

#include <windows.h>

#include <vector>

#include "base/string_util.h"
#include "unix_tool.h"

namespace {

std::string Variable(const wchar_t* name) {
  wchar_t value[4096] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, 4096);
  // On a buffer that is too small the call returns the needed size, so a value that does not fit
  // counts as not set.
  if (length == 0 || length >= 4096) return std::string();
  return Utils::WideToUtf8(value);
}

bool Ran(const std::vector<std::string>& argv) {
  const std::optional<int> status = RunUnixTool(argv);
  return status && *status == 0;
}

}  // namespace

SmallDrive::SmallDrive(uint64_t sizeBytes) {
  const std::string prefix = Variable(L"WINEPREFIX");
  if (prefix.empty()) {
    m_whyNot = "WINEPREFIX is not set: not under Wine, no drive can be linked";
    return;
  }
  m_mount = prefix + "-small-drive-" + std::to_string(::GetCurrentProcessId());
  if (!Ran({"/bin/mkdir", "-p", m_mount})) {
    m_whyNot = "cannot create " + m_mount;
    return;
  }
  if (!Ran({"/bin/mount", "-t", "tmpfs", "-o", "size=" + std::to_string(sizeBytes), "tmpfs",
            m_mount})) {
    m_whyNot = "mount -t tmpfs failed (it needs root, as CI runs)";
    return;
  }
  m_mounted = true;
  // A letter the prefix does not use yet.
  for (char letter = 't'; letter <= 'y'; ++letter) {
    const std::wstring root = std::wstring(1, static_cast<wchar_t>(letter - 'a' + 'A')) + L":\\";
    // Any other answer means the letter is already taken. Should the link exist all the same, ln
    // fails and the next letter is tried.
    if (::GetDriveTypeW(root.c_str()) != DRIVE_NO_ROOT_DIR) continue;
    const std::string link = prefix + "/dosdevices/" + std::string(1, letter) + ":";
    if (!Ran({"/bin/ln", "-s", m_mount, link})) continue;
    m_link = link;
    m_root = root;
    return;
  }
  m_whyNot = "no free drive letter from T: to Y: in the prefix";
}

SmallDrive::~SmallDrive() {
  if (!m_link.empty()) Ran({"/bin/rm", "-f", m_link});
  // The lazy unmount detaches the file system even while a file on it is still open. The rmdir
  // after it removes only an empty folder.
  if (m_mounted) Ran({"/bin/umount", "-l", m_mount});
  if (!m_mount.empty()) Ran({"/bin/rmdir", m_mount});
}

uint64_t SmallDrive::FreeBytes() const {
  ULARGE_INTEGER available = {};
  if (!ready() || !::GetDiskFreeSpaceExW(m_root.c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

bool SmallDrive::FillLeaving(uint64_t leaveBytes) {
  const uint64_t available = FreeBytes();
  // The target is already met, so nothing is written; 0 counts as failure because it may also mean
  // the space is unknown. Otherwise, with 1000000 bytes free and 4096 to leave, the filler takes
  // 995904.
  if (available <= leaveBytes) return available != 0;
  return Ran({"/usr/bin/fallocate", "-l", std::to_string(available - leaveBytes),
              m_mount + "/filler"});
}

bool SmallDrive::Unfill() { return Ran({"/bin/rm", "-f", m_mount + "/filler"}); }
