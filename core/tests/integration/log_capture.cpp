/*
 * Opens one log per test process and reads back what was appended to it after a LogCapture was
 * made. The constructor stores the file's current size as a mark, and NewLines and Count reread
 * the whole file from that byte offset. Captures therefore share one file, yet each sees only what
 * follows its own mark.
 */
#include "log_capture.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "log.h"
#include "scoped_temp_dir.h"

namespace {

std::wstring OpenProcessLog() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH, temp);
  const std::filesystem::path dir =
      std::filesystem::path(temp) / L"tavik-tests" / L"core-integration-logs";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  for (const auto& entry : std::filesystem::directory_iterator(dir, ignored)) {
    std::filesystem::remove(entry.path(), ignored);  // fails for logs still open
  }
  const std::wstring name = L"log-" + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                            std::to_wstring(::GetTickCount64()) + L".log";
  Log::Open(dir.wstring(), name);
  return (dir / name).wstring();
}

const std::wstring& ProcessLogPath() {
  static std::once_flag once;
  static std::wstring path;
  std::call_once(once, [] { path = OpenProcessLog(); });
  return path;
}

}  // namespace

LogCapture::LogCapture() : m_path(ProcessLogPath()), m_mark(ReadWholeFile(m_path).size()) {}

std::vector<std::string> LogCapture::NewLines() const {
  const std::string text = ReadWholeFile(m_path);
  std::vector<std::string> lines;
  // The min keeps substr in range if the file is shorter than the mark. With mark 0 and "a\r\nb",
  // the first line ends at 1 and start becomes 3; "b" then runs to the end, 4, and start becomes
  // 6, which ends the loop.
  for (size_t start = std::min(m_mark, text.size()); start < text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

int LogCapture::Count(const std::string& text) const {
  const std::vector<std::string> lines = NewLines();
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}
