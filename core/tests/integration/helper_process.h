// A helper program of the tests started for real, which signals a named event
// once it is ready and then runs until it is ended. The object ends it (if it
// still runs) and waits for it when it goes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/unique_resource.h"

class HelperProcess {
 public:
  // Starts "<program>" <event name> <arguments...> (each argument quoted) and
  // waits at most 20 s for the event.
  HelperProcess(const std::wstring& program, const std::vector<std::wstring>& arguments);
  ~HelperProcess();
  HelperProcess(const HelperProcess&) = delete;
  HelperProcess& operator=(const HelperProcess&) = delete;

  bool ready() const { return m_ready; }
  DWORD id() const { return m_id; }
  HANDLE handle() const { return m_process.get(); }
  // Whether the process ended within timeoutMs.
  bool WaitForExit(DWORD timeoutMs) const;
  DWORD ExitCode() const;

 private:
  Utils::UniqueHandle m_process;
  DWORD m_id = 0;
  bool m_ready = false;
};
