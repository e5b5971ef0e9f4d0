// Finding and ending the processes that hold files open below a directory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// One open file handle of a process, as the lock-holder search found it.
struct CLockHolderInfo {
  DWORD m_processId = 0;
  BYTE m_objectType = 0;
  BYTE m_handleAttributes = 0;
  USHORT m_handleValue = 0;
  // The kernel object's address from the table (pointer-sized; not used).
  uintptr_t m_objectAddress = 0;
  ACCESS_MASK m_grantedAccess = 0;
  // The file's full path in drive-letter form.
  std::wstring m_filePath;
  // The owner's image path, in drive-letter form when a drive maps it, else in
  // the system's device form; empty when it cannot be read.
  std::wstring m_processPath;
};

namespace Utils {

// Clears holders, then lists every file handle of any process (this one
// included) whose name contains directory with a trailing separator (appended
// when missing), compared case-sensitively; one record per handle, in table
// order. Processes and handles this user may not open are passed over, as are
// handles whose name query would hang. False for an empty directory or when
// the handle table cannot be read.
bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders);

// Opens the process with all access rights and terminates it with exit code 0.
// Failures are not reported.
void ForceTerminateProcess(DWORD processId);

}  // namespace Utils

namespace InstallUtils {

// Thread procedure of the install: ends every process except this one that
// holds a file open below the install root, logging the warning
// "InstallUtils::Install kill process(<pid>:<image>) for lock '<file>'" once per
// handle. installRootCopy is the procedure's own copy of the root made with
// _wcsdup; it is freed here. Returns 0.
DWORD WINAPI KillLockHolders(void* installRootCopy);

}  // namespace InstallUtils
