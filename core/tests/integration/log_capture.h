// The log of this test process, opened once in a shared folder of the test
// temporary directory, and the lines written to it since a mark. Logs left by
// earlier test processes are removed when the next one opens its own (a log
// stays open until its process ends).
#pragma once

#include <string>
#include <vector>

class LogCapture {
 public:
  // Opens the log when this process has none yet, then marks its current end.
  LogCapture();

  // UTF-8 lines written since the mark.
  std::vector<std::string> NewLines() const;
  // How many of them contain text.
  int Count(const std::string& text) const;

 private:
  std::wstring m_path;
  size_t m_mark = 0;
};
