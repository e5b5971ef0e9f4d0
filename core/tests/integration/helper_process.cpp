/*
 * Starts a program with a fresh event name as its first argument and waits until it signals that
 * event, exits or runs out of time. If a step fails the object is merely not ready, so callers
 * check ready() first.
 */
#include "helper_process.h"

HelperProcess::HelperProcess(const std::wstring& program,
                             const std::vector<std::wstring>& arguments) {
  static LONG counter = 0;
  const std::wstring eventName = L"Local\\tavik-test-ready-" +
                                 std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                 std::to_wstring(::InterlockedIncrement(&counter));
  Utils::UniqueHandle ready(::CreateEventW(nullptr, TRUE, FALSE, eventName.c_str()));
  if (!ready) return;
  std::wstring commandLine = L"\"" + program + L"\" " + eventName;
  for (const std::wstring& argument : arguments) commandLine += L" \"" + argument + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
    return;
  }
  m_process.reset(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  m_id = info.dwProcessId;
  // Waiting on the process too ends the wait early, as not ready, when the helper exits before
  // signalling.
  const HANDLE waits[] = {ready.get(), m_process.get()};
  m_ready = ::WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
}

HelperProcess::~HelperProcess() {
  if (m_process && !WaitForExit(0)) {
    ::TerminateProcess(m_process.get(), 1);
    // TerminateProcess returns before the process is gone.
    WaitForExit(10000);
  }
}

bool HelperProcess::WaitForExit(DWORD timeoutMs) const {
  return m_process && ::WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0;
}

DWORD HelperProcess::ExitCode() const {
  // Also the answer when no process was started.
  DWORD code = STILL_ACTIVE;
  if (m_process) ::GetExitCodeProcess(m_process.get(), &code);
  return code;
}
