/*
 * Reads back what the log gained after a given moment. The log file is opened once per process and
 * shared by the captures; each capture keeps the file's size at its construction as a byte offset,
 * then rereads the file from there whenever it is asked for lines.
 */
#include "log_capture.h"

#include <windows.h>

#include <filesystem>

#include "base/log.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "scoped_temp_dir.h"

namespace {

std::wstring CaptureRoot() {
  wchar_t base[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, base);
  // GetTempPathW ends its result with a backslash, so none is added here.
  return std::wstring(base) + L"tavik-tests";
}

bool ProcessRunning(unsigned long id) {
  Utils::UniqueHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
  // A wait of zero milliseconds returns at once, and WAIT_TIMEOUT means the process has not ended.
  // A process that cannot be opened counts as not running.
  return process && ::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Removes "log-capture-<pid>" folders whose program has ended.
void RemoveStaleCaptures() {
  std::error_code error;
  // With the error code, a capture folder that does not exist yet gives an empty loop instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(CaptureRoot(), error)) {
    const std::wstring name = entry.path().filename().wstring();
    const std::wstring prefix = L"log-capture-";
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const unsigned long id = std::wcstoul(name.c_str() + prefix.size(), nullptr, 10);
    if (id != ::GetCurrentProcessId() && !ProcessRunning(id)) {
      std::filesystem::remove_all(entry.path(), error);
    }
  }
}

const std::wstring& LogFilePath() {
  // The static runs this once, at the first capture. A failed open is remembered too, as an empty
  // path, so later captures in the process also report not ok.
  static const std::wstring path = [] {
    RemoveStaleCaptures();
    const std::wstring folder =
        CaptureRoot() + L"\\log-capture-" + std::to_wstring(::GetCurrentProcessId());
    return Log::Open(folder, L"test.log") ? folder + L"\\test.log" : std::wstring();
  }();
  return path;
}

}  // namespace

LogCapture::LogCapture() {
  const std::wstring& path = LogFilePath();
  m_ok = !path.empty();
  m_start = m_ok ? ReadWholeFile(path).size() : 0;
}

std::vector<LoggedLine> LogCapture::Lines() const {
  std::vector<LoggedLine> lines;
  if (!m_ok) return lines;
  const std::string text = ReadWholeFile(LogFilePath());
  size_t start = static_cast<size_t>(m_start);
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 2;
    // "<date> <time> [LEVL][thread] message"
    const size_t open = line.find(" [");
    const size_t body = line.find("] ", open);
    if (open == std::string::npos || body == std::string::npos) continue;
    // In "2024-03-02 09:05:03.007 [INFO][00004660] text", open is 23 and the level starts at 25.
    // The "][" after the level has no space, so body is 39, behind the thread id, and the message
    // starts at 41.
    lines.push_back({line.substr(open + 2, 4), Utils::Utf8ToWide(line.substr(body + 2))});
  }
  return lines;
}

int LogCapture::Count(const std::string& level, const std::wstring& message) const {
  const std::wstring masked = Log::MaskUserNames(message);
  int count = 0;
  for (const LoggedLine& line : Lines()) {
    if (line.level == level && line.message == masked) ++count;
  }
  return count;
}
