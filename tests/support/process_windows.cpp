/*
 * Finds visible top-level windows by exact class name and by owner, either a process id or a
 * program's image path. The public searches fill in a Search and share one enumeration, which
 * collects the matches in it.
 */
#include "process_windows.h"

#include <cwchar>

#include "base/unique_resource.h"

namespace {

struct Search {
  const wchar_t* className;
  unsigned long processId;  // the owner, when programPath is empty
  std::wstring programPath;
  std::vector<HWND> found;
};

std::vector<HWND> VisibleWindows(Search search) {
  ::EnumWindows(
      [](HWND window, LPARAM param) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t className[64] = {};
        ::GetClassNameW(window, className, 64);
        if (wcscmp(className, s->className) != 0 || !::IsWindowVisible(window)) return TRUE;
        DWORD processId = 0;
        ::GetWindowThreadProcessId(window, &processId);
        const bool match = s->programPath.empty()
                               ? processId == s->processId
                               : _wcsicmp(ProcessImagePath(processId).c_str(),
                                          s->programPath.c_str()) == 0;
        if (match) s->found.push_back(window);
        // TRUE keeps the enumeration going, so one program's several windows are all collected.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::wstring ProcessImagePath(unsigned long processId) {
  const Utils::UniqueHandle process(
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = MAX_PATH * 4;
  // The empty result matches no program, because paths are compared only when programPath is not
  // empty.
  if (!process || !::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return {};
  // On success size holds the path's length without the terminating null.
  return std::wstring(path, size);
}

std::vector<HWND> ProcessWindows(unsigned long processId, const wchar_t* className) {
  return VisibleWindows({className, processId, {}, {}});
}

HWND FindProcessWindow(unsigned long processId, const wchar_t* className) {
  const std::vector<HWND> found = ProcessWindows(processId, className);
  return found.empty() ? nullptr : found.front();
}

// programPath has to be a full path in the form ProcessImagePath returns; an empty one would
// select by process id 0 instead.
std::vector<HWND> ProgramWindows(const std::wstring& programPath, const wchar_t* className) {
  return VisibleWindows({className, 0, programPath, {}});
}
