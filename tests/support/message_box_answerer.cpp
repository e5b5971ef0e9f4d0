#include "message_box_answerer.h"

#include <windows.h>

#include <algorithm>

#include "base/unique_resource.h"
#include "process_windows.h"

namespace {

// The static control that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;

std::wstring WindowText(HWND window) {
  wchar_t text[2048] = {};
  ::GetWindowTextW(window, text, static_cast<int>(std::size(text)));
  return text;
}

}  // namespace

ProgramBoxAnswerer::ProgramBoxAnswerer(const std::wstring& programPath)
    : m_programPath(programPath), m_thread([this] { Watch(); }) {}

ProgramBoxAnswerer::~ProgramBoxAnswerer() {
  m_stop = true;
  m_thread.join();
}

std::vector<AnsweredBox> ProgramBoxAnswerer::boxes() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

void ProgramBoxAnswerer::Watch() {
  while (!m_stop) {
    AnswerVisibleBoxes();
    ::Sleep(50);
  }
}

void ProgramBoxAnswerer::AnswerVisibleBoxes() {
  // A box counts once it is shown, that is, once its text is in place.
  // "#32770" is the dialog class the system's message boxes use.
  for (HWND dialog : ProgramWindows(m_programPath, L"#32770")) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (std::find(m_seen.begin(), m_seen.end(), dialog) == m_seen.end()) {
        m_seen.push_back(dialog);
        m_boxes.push_back({WindowText(dialog), WindowText(::GetDlgItem(dialog, kMessageTextId))});
      }
    }
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }
}
