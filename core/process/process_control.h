// Ending other processes, and waiting until they are gone.
#pragma once

#include <vector>

#include "base/unique_resource.h"

namespace Utils {

// Terminates the process with exit code 1. Refuses the own process (false).
// True when the process could be opened for termination, whatever the
// termination itself answered.
bool TerminateProcessById(unsigned long processId);

// The longest an installer or uninstaller waits, in all, for the processes it
// ended to exit before it goes on removing files.
constexpr unsigned long kEndedProcessWaitMs = 5000;

// Processes ended by one step, held open until they have exited: a process
// that was told to end can still have its image and files mapped for a
// moment, and removing files meanwhile would leave them behind.
class CEndedProcesses {
 public:
  // Terminates the process with exitCode and keeps a handle to wait on.
  // Refuses the own process; false when the process cannot be opened.
  bool End(unsigned long processId, unsigned int exitCode);

  // The same through an open handle (which needs PROCESS_TERMINATE and
  // SYNCHRONIZE): ends exactly that process, whatever its id names by now.
  // Refuses the own process; false when the handle cannot be kept.
  bool End(HANDLE process, unsigned int exitCode);

  // Waits until every ended process has exited, at most budgetMs in total.
  // When the bound is hit, logs one warning prefixed with context and answers
  // false; the processes are forgotten either way.
  bool WaitForExit(const wchar_t* context, unsigned long budgetMs = kEndedProcessWaitMs);

  bool empty() const { return m_processes.empty(); }

 private:
  std::vector<UniqueHandle> m_processes;
};

}  // namespace Utils
