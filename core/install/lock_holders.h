// Finding and ending the processes that hold files open below a directory.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/cancel_gate.h"
#include "base/unique_resource.h"
#include "install/product_entries.h"
#include "process/process_control.h"

// A process as the lock-holder search opened it while it read the process's
// handles, shared by every record of that process. Holding it keeps the
// process id from being given to another process, so ending a holder
// through it can only ever end the process whose handle was found.
struct CHolderProcess {
  DWORD m_processId = 0;
  Utils::UniqueHandle m_handle;
  // The rights m_handle was opened with; without PROCESS_TERMINATE the holder
  // is ended through a new handle, after its creation time is checked.
  DWORD m_access = 0;
};

// One open file handle of a process, as the lock-holder search found it.
struct CLockHolderInfo {
  DWORD m_processId = 0;
  USHORT m_objectType = 0;
  ULONG m_handleAttributes = 0;
  ULONG_PTR m_handleValue = 0;
  // The kernel object's address from the table (pointer-sized; not used).
  uintptr_t m_objectAddress = 0;
  ACCESS_MASK m_grantedAccess = 0;
  // The file's full path in drive-letter form.
  std::wstring m_filePath;
  // The owner's image path, in drive-letter form when a drive maps it, else in
  // the system's device form; empty when it cannot be read.
  std::wstring m_processPath;
  // The owner, opened when its handle was read; never null in a found record.
  std::shared_ptr<const CHolderProcess> m_process;
};

namespace Utils {

// The longest one handle's name query may take before the search passes the
// handle over (bounded_probes.h).
constexpr unsigned long kHandleProbeBoundMs = 100;

// Clears holders, then lists every file handle of any process (this one
// included) whose name lies below directory, compared without regard to case
// in canonical form (canonical_path.h) as well as in the form given; one
// record per handle, in table order. Processes and handles this user may not
// open are passed over, as are handles whose name query does not answer
// within kHandleProbeBoundMs (each costs about that bound once and leaves one
// idle thread behind; nothing is ever terminated; later searches pass such a
// handle over while its query still waits, and never ask the duplicates the
// queries themselves hold). When cancel is cancelled
// the search stops soon and answers false. False also for an empty directory
// or when the handle table cannot be read.
bool FindLockHolders(const std::wstring& directory, std::vector<CLockHolderInfo>& holders,
                     const CancelGate* cancel = nullptr);

// What came of ending a holder.
enum class HolderEnding {
  kEnded,      // told to terminate (it may have exited already)
  kOwnProcess, // refused: this process
  kReplaced,   // refused: its id now names another process
  kNotOpened,  // refused: it could not be opened for termination
};

// Ends the holder's process with exit code 0 through the handle the search
// opened, or, when that handle may not terminate, through a new handle to a
// process of the same id and creation time. A process that ended is kept in
// ended so that the caller can wait until it has exited. Logs a warning
// prefixed with context for kReplaced and kNotOpened; the caller logs kEnded.
HolderEnding EndLockHolder(const CLockHolderInfo& holder, CEndedProcesses& ended,
                           const wchar_t* context);

// Opens the process with all access rights and terminates it with exit code 0.
// Failures are not reported.
void ForceTerminateProcess(DWORD processId);

// How the search opens processes: OpenProcess unless a test replaced it (to
// make a process id name another process on demand). Returns the previous
// opener; nullptr restores OpenProcess.
using ProcessOpener = HANDLE (*)(DWORD access, DWORD processId);
ProcessOpener SetProcessOpenerForTesting(ProcessOpener opener);

// How the search asks a handle for its name: GetHandleObjectName unless a
// test replaced it (to make chosen queries never return). Returns the
// previous query; nullptr restores GetHandleObjectName.
using HandleNameQuery = bool (*)(HANDLE handle, std::wstring& path);
HandleNameQuery SetHandleNameQueryForTesting(HandleNameQuery query);

// The bound of one handle's name query for later searches; 0 restores
// kHandleProbeBoundMs. Returns the previous bound. For tests.
unsigned long SetHandleProbeBoundForTesting(unsigned long boundMs);

}  // namespace Utils

// What the lock-holder thread works on: the install root and its product
// entries, what it ended, and the gate through which its caller stops it.
// Shared by the caller and the thread: a caller that stops waiting cancels
// the gate and lets the thread finish with its own reference.
struct CLockHolderSearch {
  CLockHolderSearch(std::wstring root, CProductEntries entries)
      : m_installRoot(std::move(root)), m_entries(std::move(entries)) {}

  std::wstring m_installRoot;
  CProductEntries m_entries;
  Utils::CEndedProcesses m_ended;
  Utils::CancelGate m_cancel;
};

namespace Utils {

// Ends every process except this one that holds one of the install root's
// product entries open (a user's file elsewhere in the root is left alone),
// logging the warning "InstallUtils::Install kill process(<pid>:<image>) for
// lock '<file>'" once per handle, and keeps them in m_ended so that the
// procedure can wait until they have exited. Once m_cancel is cancelled it
// ends nothing more. search is a CLockHolderSearch. Returns 0.
DWORD WINAPI KillLockHolders(void* search);

}  // namespace Utils
