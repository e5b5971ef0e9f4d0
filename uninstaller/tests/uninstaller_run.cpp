/*
 * Lets tests follow an uninstaller from outside its process. A quiet run is started and the
 * process list is searched for its copy in TEMP, whose command line can be read only while it
 * runs; the copy's path then leads to the moved program's path and to the pending restart
 * deletion. Message boxes are answered by a thread that shares a stop flag and a counter with its
 * owner and is joined when the owner is destroyed. The log is read back as bare messages for
 * comparison.
 */
#include "uninstaller_run.h"

#include <winternl.h>

#include <set>
#include <vector>

#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "install/process_finder.h"
#include "process_windows.h"
#include "program_runner.h"

#undef EnumProcesses

namespace {

// The command line from the process's parameter block (same bitness).
std::wstring ReadCommandLine(HANDLE process) {
  // Each pointer found here is an address in the other process, so it takes a separate read to
  // follow each one: from the process information to the PEB, to its parameters, to the text. A
  // failure at any step gives an empty string.
  PROCESS_BASIC_INFORMATION basic = {};
  ULONG length = 0;
  if (::NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof(basic),
                                  &length) != 0) {
    return std::wstring();
  }
  PEB peb = {};
  RTL_USER_PROCESS_PARAMETERS parameters = {};
  SIZE_T read = 0;
  if (!::ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof(peb), &read) ||
      !::ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof(parameters),
                           &read)) {
    return std::wstring();
  }
  // Length counts bytes and leaves out a terminator: 20 bytes make 10 characters.
  std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!text.empty() && !::ReadProcessMemory(process, parameters.CommandLine.Buffer, &text[0],
                                            parameters.CommandLine.Length, &read)) {
    return std::wstring();
  }
  return text;
}

}  // namespace

CopiedRun WaitForCopiedUninstaller(const std::wstring& tempDir, DWORD timeoutMs) {
  const std::wstring directory = tempDir + L"\\";
  std::vector<CFoundProcess> copies;
  // The callback never asks to stop, so the whole list is walked; if several copies match, the
  // first one is taken.
  Utils::EnumProcesses(
      [&](const CFoundProcess& process, bool* match, bool*) {
        *match = _wcsicmp(process.m_directory.c_str(), directory.c_str()) == 0 &&
                 Utils::StartsWith(process.m_name, L"unst") &&
                 Utils::EndsWith(process.m_name, L"-copied.exe");
      },
      &copies);
  CopiedRun run;
  if (copies.empty()) return run;
  run.found = true;
  run.path = copies.front().m_path;
  Utils::UniqueHandle process(
      ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE,
                    copies.front().m_processId));
  // A copy that cannot be opened, for instance because it has just ended, stays found with its
  // path but has no command line and does not count as ended.
  if (!process) return run;
  run.commandLine = ReadCommandLine(process.get());
  // A timeout of 0 only asks whether the process has ended already, without waiting.
  run.ended = ::WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0;
  return run;
}

CopiedRun EndedCopiedUninstaller(const std::wstring& tempDir) {
  CopiedRun run;
  if (WaitForCopiedUninstaller(tempDir, 0).found) return run;  // still running
  WIN32_FIND_DATAW entry = {};
  Utils::UniqueFindHandle find(::FindFirstFileW((tempDir + L"\\unst*-copied.exe").c_str(), &entry));
  if (!find) return run;
  std::vector<std::wstring> names;
  // FindFirstFileW has already delivered the first entry, so it is stored before the next one is
  // asked for.
  do names.push_back(entry.cFileName);
  while (::FindNextFileW(find.get(), &entry));
  // With several files it is unclear which one belongs to this run, so nothing is reported as
  // found.
  if (names.size() != 1) return run;
  run.found = true;
  run.ended = true;
  run.path = tempDir + L"\\" + names.front();
  return run;
}

std::wstring MovedInstalledProgram(const std::wstring& copyPath) {
  constexpr wchar_t kCopySuffix[] = L"-copied.exe";
  if (!Utils::EndsWith(copyPath, kCopySuffix)) return std::wstring();
  return copyPath.substr(0, copyPath.size() - wcslen(kCopySuffix)) + L"-installed.exe";
}

bool TakePendingRestartDeletion(const std::wstring& path) {
  constexpr wchar_t kKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
  constexpr wchar_t kValue[] = L"PendingFileRenameOperations";
  Utils::UniqueRegKey key;
  // The key is opened for writing as well, because a found entry is taken off the list; without
  // that right the answer is false.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, key.put()) !=
      ERROR_SUCCESS) {
    return false;
  }
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key.get(), kValue, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ) {
    return false;
  }
  // The extra zero characters keep the last string terminated even when the stored data lacks its
  // terminator.
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 2, L'\0');
  if (::RegQueryValueExW(key.get(), kValue, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS) {
    return false;
  }
  // Pairs of source and destination; a deletion has an empty destination.
  std::vector<std::wstring> strings;
  // The walk goes by the stored size and must not stop at an empty string, because that is how a
  // deletion's destination looks. One deletion of A is stored as A, an empty string and the
  // closing empty string: three strings, of which the last is dropped below to leave one pair.
  for (const wchar_t* p = data.data(); p < data.data() + size / sizeof(wchar_t);) {
    strings.emplace_back(p);
    p += strings.back().size() + 1;
  }
  // The list ends with an extra empty string.
  if (strings.size() % 2 == 1 && strings.back().empty()) strings.pop_back();
  // The system stores the full source path with this prefix, so the comparison needs it too.
  const std::wstring source = L"\\??\\" + path;
  bool found = false;
  std::vector<std::wstring> kept;
  for (size_t i = 0; i < strings.size(); i += 2) {
    const std::wstring destination = i + 1 < strings.size() ? strings[i + 1] : std::wstring();
    // An entry with a destination is a rename and stays on the list. The loop goes on after a
    // match, so repeated deletions of the same path are all taken off.
    if (_wcsicmp(strings[i].c_str(), source.c_str()) == 0 && destination.empty()) {
      found = true;
      continue;
    }
    kept.push_back(strings[i]);
    kept.push_back(destination);
  }
  if (!found) return false;
  if (kept.empty()) {
    ::RegDeleteValueW(key.get(), kValue);
    return true;
  }
  // Each string gets its terminator back, empty destinations included, and one more zero closes
  // the list. The size passed on is in bytes.
  std::vector<wchar_t> block;
  for (const std::wstring& s : kept) {
    block.insert(block.end(), s.begin(), s.end());
    block.push_back(L'\0');
  }
  block.push_back(L'\0');
  ::RegSetValueExW(key.get(), kValue, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                   static_cast<DWORD>(block.size() * sizeof(wchar_t)));
  return true;
}

namespace {

// Whether window belongs to an uninstaller: the installed "uninstall.exe" or
// its "unst<ms>-copied.exe" copy. Boxes of other programs that tests running
// alongside start may carry the same caption.
bool BelongsToAnUninstaller(HWND window) {
  DWORD processId = 0;
  ::GetWindowThreadProcessId(window, &processId);
  const std::wstring path = ProcessImagePath(processId);
  // The owner's path may be unreadable, for instance when it has just ended; its window is then
  // left alone.
  if (path.empty()) return false;
  const std::wstring name = Utils::ToLower(Utils::GetFileName(path, true));
  return name == L"uninstall.exe" ||
         (Utils::StartsWith(name, L"unst") && Utils::EndsWith(name, L"-copied.exe"));
}

struct BoxSearch {
  const std::wstring* caption;
  std::vector<HWND> boxes;
};

// Called by EnumWindows for each top-level window. It returns TRUE on every path, so the search
// goes on after a match and collects all matching boxes.
BOOL CALLBACK CollectUninstallerBox(HWND window, LPARAM context) {
  BoxSearch& search = *reinterpret_cast<BoxSearch*>(context);
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  // "#32770" is the dialog class the system's message boxes use.
  if (wcscmp(className, L"#32770") != 0) return TRUE;
  const int length = ::GetWindowTextLengthW(window);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The call returns the number of characters copied, so resizing drops the room for the
  // terminator and fits a caption that became shorter in between.
  text.resize(static_cast<size_t>(::GetWindowTextW(window, &text[0], length + 1)));
  if (text == *search.caption && BelongsToAnUninstaller(window)) search.boxes.push_back(window);
  return TRUE;
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(const std::wstring& caption, int answer) {
  // The caption is captured by value because the thread outlives the constructor's argument.
  m_thread = std::thread([this, caption, answer] {
    std::set<HWND> seen;
    while (!m_stop.load()) {
      BoxSearch search{&caption, {}};
      ::EnumWindows(CollectUninstallerBox, reinterpret_cast<LPARAM>(&search));
      for (HWND box : search.boxes) {
        // A box counts once, by its handle, but the button press is posted again in each round for
        // as long as the box stays open.
        if (seen.insert(box).second) ++m_answered;
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
      }
      ::Sleep(50);
    }
  });
}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  // The flag has to be set before the join, or the loop would never end; the thread sees it after
  // its current round and pause.
  m_stop = true;
  m_thread.join();
}

std::wstring UninstallerLogPath(const std::wstring& tempDir) {
  return tempDir + L"\\TavikShell-ka-qorvane\\sdk_storage\\log\\Qorvane3.0-uninstaller.log";
}

std::vector<std::wstring> ReadLogMessages(const std::wstring& logPath) {
  std::vector<std::wstring> messages;
  for (const std::string& line : ReadLogLines(logPath)) {
    // "2026-01-02 03:04:05.678 [INFO][0000002a] message"
    const size_t tags = line.find("][");
    // The search starts behind the "][" between level and thread, so it finds the bracket that
    // closes the thread number; a later "] " within the message does no harm. A line without these
    // tags is kept whole.
    const size_t end = tags == std::string::npos ? tags : line.find("] ", tags + 2);
    messages.push_back(Utils::Utf8ToWide(end == std::string::npos ? line : line.substr(end + 2)));
  }
  return messages;
}

std::wstring AsLogged(const std::wstring& text) { return Log::MaskUserNames(text); }

CopiedRun RunQuietUninstaller(const TestUserProfile& profile, const std::wstring& path,
                              unsigned long* exitCode) {
  *exitCode = 0xFFFFFFFF;
  RunningProgram uninstaller = profile.Start(path, L"--quiet");
  CopiedRun copy;
  if (!uninstaller.started()) return copy;
  // The copy is watched while the installed program waits for it.
  for (bool ended = false; !copy.found && !ended;) {
    // The end is checked before the look for the copy, so one more look follows after the
    // installed program has ended. A look that finds the copy also waits up to a minute for it to
    // end.
    ended = uninstaller.Wait(0);
    copy = WaitForCopiedUninstaller(profile.temp());
  }
  if (uninstaller.Wait(60000)) *exitCode = uninstaller.exitCode();
  return copy;
}

