// Lets a test see the log lines it caused. The first capture opens this
// program's log in a per-process folder under the temporary directory (and
// removes such folders that programs which have ended left behind, since an
// open log cannot be deleted by its own process); each capture then reads the
// lines written after it was made.
#pragma once

#include <string>
#include <vector>

struct LoggedLine {
  std::string level;    // "DEBG", "INFO", "WARN" or "ERRO"
  std::wstring message;
};

class LogCapture {
 public:
  LogCapture();
  bool ok() const { return m_ok; }
  std::vector<LoggedLine> Lines() const;
  // How many lines since the capture have exactly this level and message; the
  // message goes through the log's user-name masking first, as logged text does.
  int Count(const std::string& level, const std::wstring& message) const;

 private:
  bool m_ok = false;
  unsigned long long m_start = 0;
};
