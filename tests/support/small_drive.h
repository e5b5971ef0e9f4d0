// A small, real file system as a drive of the test's Wine prefix: a tmpfs
// mounted beside the prefix (inside the build tree) and linked as a free
// drive letter, so that a write that does not fit fails as on a full disk
// (ERROR_DISK_FULL) and the free space reported is the real one. Mounting
// needs root, as CI runs; elsewhere the drive is not ready and says why.
#pragma once

#include <cstdint>
#include <string>

class SmallDrive {
 public:
  explicit SmallDrive(uint64_t sizeBytes);
  ~SmallDrive();
  SmallDrive(const SmallDrive&) = delete;
  SmallDrive& operator=(const SmallDrive&) = delete;

  bool ready() const { return !m_root.empty(); }
  // Why the drive could not be made (for a skipped test).
  const std::string& whyNotReady() const { return m_whyNot; }
  // The drive's root, such as L"T:\\".
  const std::wstring& root() const { return m_root; }

  // Free bytes for this user as the system reports them; 0 when unknown.
  uint64_t FreeBytes() const;
  // Fills the drive with one file until about leaveBytes stay free.
  bool FillLeaving(uint64_t leaveBytes);
  // Removes the filling file.
  bool Unfill();

 private:
  std::string m_mount;  // the mount point (Unix path)
  std::string m_link;   // the prefix's dosdevices link (Unix path)
  bool m_mounted = false;
  std::wstring m_root;
  std::string m_whyNot;
};
