// Runs a built program of the suite the way a user's shell would, with the
// user's folders (APPDATA, LOCALAPPDATA, TEMP, TMP) moved into a test folder so
// runs never touch each other's or the developer's state.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/unique_resource.h"
#include "scoped_temp_dir.h"

// Full Windows path of a program built into the build tree's bin folder.
std::wstring BuiltProgramPath(const std::wstring& fileName);

struct ProgramRun {
  bool started = false;
  unsigned long exitCode = 0xFFFFFFFF;
  // Why the program could not be started (the system's error), else 0.
  unsigned long startError = 0;
};

// A program started without waiting for it; ended (exit code 1) when the
// object goes while it still runs.
class RunningProgram {
 public:
  RunningProgram() = default;
  RunningProgram(HANDLE process, unsigned long processId);
  // A program that could not be started, with the system's error.
  static RunningProgram NotStarted(unsigned long error);
  ~RunningProgram();
  RunningProgram(RunningProgram&&) noexcept = default;

  bool started() const { return static_cast<bool>(m_process); }
  unsigned long processId() const { return m_processId; }
  // The system's error when the start failed, else 0.
  unsigned long startError() const { return m_startError; }
  // Waits for the end (at most timeoutMs); true when the program has ended.
  bool Wait(unsigned long timeoutMs);
  // The exit code once ended, else 0xFFFFFFFF.
  unsigned long exitCode() const;

 private:
  Utils::UniqueHandle m_process;
  unsigned long m_processId = 0;
  unsigned long m_startError = 0;
};

class TestUserProfile {
 public:
  explicit TestUserProfile(const std::wstring& tag);

  std::wstring roaming() const { return m_root / L"Roaming"; }
  std::wstring local() const { return m_root / L"Local"; }
  std::wstring temp() const { return m_root / L"Temp"; }
  std::wstring work() const { return m_root / L"Work"; }


  // Starts "<program>" <arguments> with this profile's folders and working
  // directory (work() unless given), waits for it (at most timeoutMs).
  ProgramRun Run(const std::wstring& program, const std::wstring& arguments,
                 const std::wstring& workingDirectory = std::wstring(),
                 unsigned long timeoutMs = 60000) const;

  // Starts the program like Run without waiting for it.
  RunningProgram Start(const std::wstring& program, const std::wstring& arguments,
                       const std::wstring& workingDirectory = std::wstring()) const;
  // Starts a whole command line as a tool that read it from the registry
  // does: the system finds the program in it.
  RunningProgram StartCommandLine(const std::wstring& commandLine,
                                  const std::wstring& workingDirectory = std::wstring()) const;

  // Starts the program like Start, with token (a primary token, such as a
  // filtered copy of this process's) as the new process's token.
  RunningProgram StartWithToken(HANDLE token, const std::wstring& program,
                                const std::wstring& arguments) const;

  // Gives the programs this profile starts from now on the variable with
  // value, over the profile's own folders; an empty value removes it from
  // their environment.
  void SetVariable(const std::wstring& name, const std::wstring& value) {
    m_variables[name] = value;
  }

 private:
  RunningProgram Launch(HANDLE token, const wchar_t* program, std::wstring commandLine,
                        const std::wstring& workingDirectory) const;

  ScopedTempDir m_root;
  std::map<std::wstring, std::wstring> m_variables;
};

// Lines of a UTF-8 CR LF text file; empty when it cannot be read.
std::vector<std::string> ReadLogLines(const std::wstring& path);
