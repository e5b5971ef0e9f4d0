// Answers the system message boxes of a program that a test starts, the way a
// user would press OK, so a run never waits for a person; what each box said
// is kept for the test to check. The program itself is not changed: boxes are
// found from outside among the desktop's windows. Without a display the
// system shows no box at all and nothing is recorded.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AnsweredBox {
  std::wstring caption;
  std::wstring text;
};

class ProgramBoxAnswerer {
 public:
  // Watches, until destroyed, for dialog boxes of processes whose image is
  // programPath (compared without regard to case) and answers each with OK.
  explicit ProgramBoxAnswerer(const std::wstring& programPath);
  ~ProgramBoxAnswerer();
  ProgramBoxAnswerer(const ProgramBoxAnswerer&) = delete;
  ProgramBoxAnswerer& operator=(const ProgramBoxAnswerer&) = delete;

  // The boxes answered so far, in the order they appeared.
  std::vector<AnsweredBox> boxes() const;

 private:
  void Watch();
  void AnswerVisibleBoxes();

  std::wstring m_programPath;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::vector<AnsweredBox> m_boxes;
  std::vector<void*> m_seen;  // windows already recorded
  std::thread m_thread;
};
