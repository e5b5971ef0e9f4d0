/*
 * Ends another process by id, through a handle opened with the termination right only and held for
 * this call.
 */
#include "process_control.h"

#include <windows.h>

#include "unique_resource.h"

namespace Utils {

bool TerminateProcessById(unsigned long processId) {
  if (processId == ::GetCurrentProcessId()) return false;
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (!process) return false;
  ::TerminateProcess(process.get(), 1);
  return true;
}

}  // namespace Utils
