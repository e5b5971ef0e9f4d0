// Finding and ending the processes that hold files open below a directory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "process_control.h"
#include "product_entries.h"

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
// included) whose name lies below directory, compared without regard to case
// in canonical form (canonical_path.h) as well as in the form given; one
// record per handle, in table order. Processes and handles this user may not open are passed over, as are
// handles whose name query would hang. False for an empty directory or when
// the handle table cannot be read.
bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders);

// Opens the process with all access rights and terminates it with exit code 0.
// Failures are not reported.
void ForceTerminateProcess(DWORD processId);

}  // namespace Utils

// What the lock-holder thread works on: the install root and its product
// entries, and what it ended. The procedure owns it; when it had to give up
// on a stuck thread it must leave it to the thread instead of freeing it.
struct CLockHolderSearch {
  std::wstring m_installRoot;
  CProductEntries m_entries;
  Utils::CEndedProcesses m_ended;
};

namespace InstallUtils {

// Thread procedure of the install: ends every process except this one that
// holds one of the install root's product entries open (a user's file
// elsewhere in the root is left alone), logging the warning
// "InstallUtils::Install kill process(<pid>:<image>) for lock '<file>'" once per
// handle, and keeps them in m_ended so that the procedure can wait until they
// have exited. search is a CLockHolderSearch. Returns 0.
DWORD WINAPI KillLockHolders(void* search);

}  // namespace InstallUtils
