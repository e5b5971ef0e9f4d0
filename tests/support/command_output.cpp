#include "command_output.h"

#include <windows.h>

#include "base/unique_resource.h"

CommandOutput RunCommandCapture(const std::wstring& commandLine, unsigned long timeoutMs) {
  CommandOutput result;
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  Utils::UniqueHandle readEnd;
  Utils::UniqueHandle writeEnd;
  if (!::CreatePipe(readEnd.put(), writeEnd.put(), &inherit, 0)) return result;
  ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = writeEnd.get();
  startup.hStdError = writeEnd.get();
  PROCESS_INFORMATION info = {};
  std::wstring mutableLine = commandLine;
  if (!::CreateProcessW(nullptr, &mutableLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
    return result;
  }
  Utils::UniqueHandle process(info.hProcess);
  Utils::UniqueHandle thread(info.hThread);
  writeEnd.reset();  // the child holds the only write end now
  result.started = true;

  // Read until the command has ended and the pipe is empty, not until the
  // pipe's end of file: a process the command starts may keep the write end
  // (under Wine the desktop process, started by a program's first window,
  // inherits it) and would hold the capture for its whole life.
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  bool ended = false;
  for (;;) {
    DWORD available = 0;
    if (!::PeekNamedPipe(readEnd.get(), nullptr, 0, nullptr, &available, nullptr)) break;
    if (available > 0) {
      std::string buffer(available, '\0');
      DWORD got = 0;
      if (!::ReadFile(readEnd.get(), &buffer[0], available, &got, nullptr)) break;
      result.text.append(buffer, 0, got);
      continue;
    }
    if (ended) break;
    // One more look at the pipe after the end: the last writes came before it.
    ended = ::WaitForSingleObject(process.get(), 10) == WAIT_OBJECT_0;
    if (!ended && ::GetTickCount64() >= deadline) {
      ::TerminateProcess(process.get(), 1);
      ::WaitForSingleObject(process.get(), INFINITE);
      ended = true;
    }
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.get(), &code);
  result.exitCode = code;
  return result;
}
