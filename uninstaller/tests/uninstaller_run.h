// Watching the uninstaller as it runs: the copy the installed program starts
// in the temporary folder, the restart deletion it schedules for itself, the
// message boxes it shows, and its log.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "program_runner.h"

// The copy of the uninstaller that the installed program started.
struct CopiedRun {
  bool found = false;        // a copy was running in the folder
  bool ended = false;        // it ended within the time given
  std::wstring path;         // its executable
  std::wstring commandLine;  // its whole command line, read while it ran
};

// Finds the running "unst*-copied.exe" in tempDir (without trailing
// separator), reads its command line and waits at most timeoutMs for it to end.
CopiedRun WaitForCopiedUninstaller(const std::wstring& tempDir, DWORD timeoutMs = 60000);

// A copy that came and went between two looks for it: found and ended when
// exactly one "unst*-copied.exe" file is in tempDir (its file stays until the
// next restart) and no process runs it; its command line is not known.
CopiedRun EndedCopiedUninstaller(const std::wstring& tempDir);

// Starts the installed uninstaller quietly through path, as the list of
// installed programs does: it hands the work to a copy of itself in TEMP and
// waits for it. The copy as it was watched; *exitCode gets the first
// process's exit code (0xFFFFFFFF when it did not end within a minute).
CopiedRun RunQuietUninstaller(const TestUserProfile& profile, const std::wstring& path,
                              unsigned long* exitCode);

// Where a quiet run moved the installed program beside its copy at copyPath:
// "<tag>-copied.exe" becomes "<tag>-installed.exe".
std::wstring MovedInstalledProgram(const std::wstring& copyPath);

// Whether a deletion of path at the next restart is pending; when it is, the
// entry is taken off the system's list again so that runs leave nothing behind.
bool TakePendingRestartDeletion(const std::wstring& path);

// While it lives, answers every message box of an uninstaller ("uninstall.exe"
// or its copy in TEMP) whose caption is caption by pressing the button answer. Without a display Wine shows no box at all (the
// call fails at once), so it then has nothing to do.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer(const std::wstring& caption, int answer);
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // How many different boxes were answered so far.
  int answered() const { return m_answered.load(); }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_answered{0};
  std::thread m_thread;
};

// The message part of each line of the log (after "[LEVEL][thread] ").
std::vector<std::wstring> ReadLogMessages(const std::wstring& logPath);

// The uninstaller's log for a user whose TEMP is tempDir.
std::wstring UninstallerLogPath(const std::wstring& tempDir);

// The path as the log writes it (user names masked).
std::wstring AsLogged(const std::wstring& text);
