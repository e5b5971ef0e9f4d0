/*
 * Ends other processes by id or handle and lets a caller wait for those it collected. Both End
 * overloads add a waitable handle to m_processes; WaitForExit spends one time budget across them
 * and empties the list, so the object can collect again.
 */
#include "process/process_control.h"

#include <windows.h>

#include "base/log.h"

namespace Utils {

bool TerminateProcessById(unsigned long processId) {
  if (processId == ::GetCurrentProcessId()) return false;
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (!process) return false;
  ::TerminateProcess(process.get(), 1);
  return true;
}

bool CEndedProcesses::End(unsigned long processId, unsigned int exitCode) {
  if (processId == ::GetCurrentProcessId()) return false;
  UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId));
  if (!process) return false;
  ::TerminateProcess(process.get(), exitCode);
  // Kept whatever TerminateProcess answered, so a process already on its way out is still waited
  // for.
  m_processes.push_back(std::move(process));
  return true;
}

bool CEndedProcesses::End(HANDLE process, unsigned int exitCode) {
  if (::GetProcessId(process) == ::GetCurrentProcessId()) return false;
  UniqueHandle kept;
  if (!::DuplicateHandle(::GetCurrentProcess(), process, ::GetCurrentProcess(), kept.put(), 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
    return false;
  }
  ::TerminateProcess(kept.get(), exitCode);
  m_processes.push_back(std::move(kept));
  return true;
}

bool CEndedProcesses::WaitForExit(const wchar_t* context, unsigned long budgetMs) {
  const ULONGLONG deadline = ::GetTickCount64() + budgetMs;
  int stillRunning = 0;
  for (const UniqueHandle& process : m_processes) {
    const ULONGLONG now = ::GetTickCount64();
    // Each wait gets the rest of the shared budget: of 5000 ms, a first wait of 4000 leaves 1000.
    // Past the deadline it is 0, which still tells exited from running.
    const DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    if (::WaitForSingleObject(process.get(), left) == WAIT_TIMEOUT) ++stillRunning;
  }
  m_processes.clear();
  if (stillRunning == 0) return true;
  LogWarn(L"%s, %d ended process(es) still running after %lu ms", context, stillRunning,
          budgetMs);
  return false;
}

}  // namespace Utils
