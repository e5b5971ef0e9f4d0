/*
 * Logs the description before the message box blocks, then ends the process, so the call never
 * returns.
 */
#include "fatal_error.h"

#include <windows.h>

#include "log_sink.h"

namespace Toolkit {

void FatalLayoutError(const std::wstring& description) {
  ToolkitLog(LogLevel::Error, L"Toolkit, %s", description.c_str());
  ::MessageBoxW(nullptr, description.c_str(), L"Duilib", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  ::ExitProcess(1);
}

}  // namespace Toolkit
