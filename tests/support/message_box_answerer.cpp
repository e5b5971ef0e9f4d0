#include "message_box_answerer.h"

#include <windows.h>

#include <algorithm>

#include "base/unique_resource.h"

namespace {

// The static control that holds a message box's text.
constexpr int kMessageTextId = 0xFFFF;

std::wstring ProcessImagePath(DWORD processId) {
  Utils::UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return std::wstring();
  wchar_t path[MAX_PATH * 2] = {};
  DWORD size = static_cast<DWORD>(std::size(path));
  if (!::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return std::wstring();
  return std::wstring(path, size);
}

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
  std::vector<HWND> dialogs;
  ::EnumWindows(
      [](HWND window, LPARAM param) CALLBACK -> BOOL {
        wchar_t className[16] = {};
        ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
        // A box counts once it is shown, that is, once its text is in place.
        if (wcscmp(className, L"#32770") == 0 && ::IsWindowVisible(window)) {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialogs));
  for (HWND dialog : dialogs) {
    DWORD processId = 0;
    ::GetWindowThreadProcessId(dialog, &processId);
    if (_wcsicmp(ProcessImagePath(processId).c_str(), m_programPath.c_str()) != 0) continue;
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
