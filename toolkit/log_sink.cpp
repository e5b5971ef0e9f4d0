/*
 * Formats each message into a fixed stack buffer and hands it to one process-wide handler held in
 * an atomic pointer; text cut at 2,047 characters still gets its terminator.
 */
#include "log_sink.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace Toolkit {

namespace {
std::atomic<LogHandler> g_handler{nullptr};
}

void SetLogHandler(LogHandler handler) { g_handler.store(handler); }

void ToolkitLog(LogLevel level, const wchar_t* format, ...) {
  const LogHandler handler = g_handler.load();
  if (!handler) return;
  wchar_t text[2048];
  va_list args;
  va_start(args, format);
  const int written = _vsnwprintf(text, 2047, format, args);
  va_end(args);
  if (written < 0) text[2047] = L'\0';
  else text[written] = L'\0';
  handler(level, text);
}

}  // namespace Toolkit
