#include "base/log.h"

#include <shlobj.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "base/format.h"
#include "base/path_util.h"
#include "base/string_util.h"

namespace Log {
namespace {

// Set once by Open and never closed: the process end closes it, so lines
// written by late threads never meet a closed stream.
std::atomic<FILE*> g_stream{nullptr};

void WriteLine(const wchar_t* tag, const wchar_t* format, va_list args) {
  FILE* stream = g_stream.load();
  if (stream == nullptr) return;
  const std::wstring message = Utils::FormatStringV(kLineLimit, format, args);
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  const std::wstring line = MaskUserNames(
      FormatLine(FormatTimestamp(now), tag, FormatThreadId(::GetCurrentThreadId()), message));
  const std::string utf8 = Utils::WideToUtf8(line);
  // One formatted write per line: the stream's own lock keeps lines whole.
  std::fprintf(stream, "%s\r\n", utf8.c_str());
  std::fflush(stream);
}

}  // namespace

bool Open(const std::wstring& directory, const std::wstring& fileName) {
  // Only a missing folder is made: the shell library that makes it is not
  // loaded on the runs that find it in place.
  if (!directory.empty() && !Utils::IsDirectory(directory)) {
    ::SHCreateDirectoryExW(nullptr, directory.c_str(), nullptr);
  }
  const std::wstring path = Utils::PathJoin(directory, fileName);
  FILE* stream = ::_wfopen(path.c_str(), L"a+b");
  if (stream == nullptr) return false;
  FILE* expected = nullptr;
  if (!g_stream.compare_exchange_strong(expected, stream)) {
    std::fclose(stream);  // already open: the first file stays the log
    return true;
  }
  LogInfo(L"------------ Log start -------------");
  return true;
}

std::wstring FormatTimestamp(const SYSTEMTIME& t) {
  return Utils::FormatString(L"%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay,
                             t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

std::wstring FormatThreadId(unsigned long threadId) {
  std::wstring text = std::to_wstring(threadId);
  if (text.size() < 8) text.insert(0, 8 - text.size(), L'0');
  return text;
}

std::wstring FormatLine(const std::wstring& timestamp, const wchar_t* tag,
                        const std::wstring& threadId, const std::wstring& message) {
  return Utils::FormatString(L"%s [%s][%8s] %s", timestamp.c_str(), tag, threadId.c_str(),
                             message.c_str());
}

std::wstring MaskUserNames(const std::wstring& line) {
  static const std::wstring kUsers = L"\\Users\\";
  std::wstring out;
  out.reserve(line.size());
  size_t i = 0;
  while (i < line.size()) {
    if (line.compare(i, kUsers.size(), kUsers) != 0) {
      out += line[i++];
      continue;
    }
    out += kUsers;
    i += kUsers.size();
    while (i < line.size() && line[i] == L'\\') out += line[i++];
    const size_t next = line.find(L'\\', i);
    if (next == std::wstring::npos) {
      out.append(line, i, std::wstring::npos);  // the name ends the line: kept
      break;
    }
    out += L'*';
    i = next;
  }
  return out;
}

}  // namespace Log

#define TAVIK_DEFINE_LOG_LEVEL(function, tag) \
  void function(const wchar_t* format, ...) { \
    va_list args;                            \
    va_start(args, format);                  \
    Log::WriteLine(tag, format, args);       \
    va_end(args);                            \
  }

TAVIK_DEFINE_LOG_LEVEL(LogDebug, L"DEBG")
TAVIK_DEFINE_LOG_LEVEL(LogInfo, L"INFO")
TAVIK_DEFINE_LOG_LEVEL(LogWarn, L"WARN")
TAVIK_DEFINE_LOG_LEVEL(LogError, L"ERRO")
