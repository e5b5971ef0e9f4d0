/*
 * Builds a private environment block and command line for each program a test starts, then hands
 * the new process to an object that owns its handle. Start, StartWithToken and StartCommandLine
 * differ only in the token, program and command line they pass to Launch, where the process is
 * created. Run adds a wait with a time limit on top of Start and condenses the outcome into a
 * ProgramRun. A process still running when its RunningProgram goes out of scope is ended there, so
 * a timeout needs no cleanup of its own.
 */
#include "program_runner.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "base/unique_resource.h"

#ifndef TAVIK_PROGRAM_DIR
#error "TAVIK_PROGRAM_DIR names the folder of the built programs"
#endif

// TAVIK_PROGRAM_DIR has to be a wide string literal. A build system may write it with forward
// slashes, so C:/out/bin and a.exe become C:\out\bin\a.exe.
std::wstring BuiltProgramPath(const std::wstring& fileName) {
  std::wstring dir = TAVIK_PROGRAM_DIR;
  for (wchar_t& c : dir) {
    if (c == L'/') c = L'\\';
  }
  return dir + L"\\" + fileName;
}

TestUserProfile::TestUserProfile(const std::wstring& tag) : m_root(tag) {
  // The folders are made up front because a process cannot start in a working directory that does
  // not exist. Errors are dropped here, so a missing work folder shows up later as a startError.
  for (const std::wstring& dir : {roaming(), local(), temp(), work()}) {
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
  }
}

namespace {

// The current environment with some variables replaced (removed for an empty
// value), as a sorted block.
std::vector<wchar_t> BuildEnvironment(const std::map<std::wstring, std::wstring>& overrides) {
  std::map<std::wstring, std::wstring> vars;
  // The block is a run of null-terminated name=value strings closed by an empty one, which is
  // where the loop stops.
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* p = block; p && *p; p += wcslen(p) + 1) {
    const std::wstring entry(p);
    // The search starts at index 1, so "=C:=C:\dir" splits at index 3 into the name "=C:" and the
    // value "C:\dir". These entries hold the current directory of each drive.
    const size_t eq = entry.find(L'=', 1);  // "=C:=C:\..." entries start with '='
    if (eq == std::wstring::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  if (block) ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : overrides) {
    // Windows ignores case in variable names but the map does not, so every spelling is erased
    // first. Without this, an inherited "Temp" would stay beside the new "TEMP" and the program
    // could read either.
    for (auto it = vars.begin(); it != vars.end();) {
      it = _wcsicmp(it->first.c_str(), name.c_str()) == 0 ? vars.erase(it) : std::next(it);
    }
    if (!value.empty()) vars[name] = value;
  }
  std::vector<wchar_t> result;
  for (const auto& [name, value] : vars) {
    const std::wstring entry = name + L"=" + value;
    result.insert(result.end(), entry.begin(), entry.end());
    result.push_back(L'\0');
  }
  // The extra null after the last entry's own null marks the end of the block.
  result.push_back(L'\0');
  return result;
}

// The quotes keep a program path with spaces together as the first argument.
std::wstring CommandLineOf(const std::wstring& program, const std::wstring& arguments) {
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  return commandLine;
}

}  // namespace

RunningProgram::RunningProgram(HANDLE process, unsigned long processId)
    : m_process(process), m_processId(processId) {}

RunningProgram RunningProgram::NotStarted(unsigned long error) {
  RunningProgram program;
  program.m_startError = error;
  return program;
}

RunningProgram::~RunningProgram() {
  // A zero timeout only asks whether the process has ended, so an exit code it already has is left
  // alone.
  if (m_process && ::WaitForSingleObject(m_process.get(), 0) != WAIT_OBJECT_0) {
    ::TerminateProcess(m_process.get(), 1);
  }
}

bool RunningProgram::Wait(unsigned long timeoutMs) {
  return m_process && ::WaitForSingleObject(m_process.get(), timeoutMs) == WAIT_OBJECT_0;
}

unsigned long RunningProgram::exitCode() const {
  DWORD code = 0xFFFFFFFF;
  // STILL_ACTIVE is what the system gives for a process that has not ended, so it is mapped to the
  // same 0xFFFFFFFF as no process at all.
  if (!m_process || !::GetExitCodeProcess(m_process.get(), &code) || code == STILL_ACTIVE) {
    return 0xFFFFFFFF;
  }
  return code;
}

RunningProgram TestUserProfile::Start(const std::wstring& program, const std::wstring& arguments,
                                      const std::wstring& workingDirectory) const {
  return Launch(nullptr, program.c_str(), CommandLineOf(program, arguments), workingDirectory);
}

RunningProgram TestUserProfile::StartWithToken(HANDLE token, const std::wstring& program,
                                               const std::wstring& arguments) const {
  return Launch(token, program.c_str(), CommandLineOf(program, arguments), std::wstring());
}

RunningProgram TestUserProfile::StartCommandLine(const std::wstring& commandLine,
                                                 const std::wstring& workingDirectory) const {
  return Launch(nullptr, nullptr, commandLine, workingDirectory);
}

// A null token starts the program as the current user, and a null program lets the system take it
// from the command line. The command line comes by value because CreateProcessW may write into the
// buffer it is given.
RunningProgram TestUserProfile::Launch(HANDLE token, const wchar_t* program,
                                       std::wstring commandLine,
                                       const std::wstring& workingDirectory) const {
  std::map<std::wstring, std::wstring> overrides = {{L"APPDATA", roaming()},
                                                     {L"LOCALAPPDATA", local()},
                                                     {L"TEMP", temp()},
                                                     {L"TMP", temp()}};
  // Applied after the profile's folders, so a variable set by the test wins. An empty value passes
  // through and makes BuildEnvironment drop the name.
  for (const auto& [name, value] : m_variables) overrides[name] = value;
  std::vector<wchar_t> environment = BuildEnvironment(overrides);
  const std::wstring cwd = workingDirectory.empty() ? work() : workingDirectory;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  const BOOL created =
      token == nullptr
          ? ::CreateProcessW(program, &commandLine[0], nullptr, nullptr, FALSE,
                             CREATE_UNICODE_ENVIRONMENT, environment.data(), cwd.c_str(),
                             &startup, &info)
          : ::CreateProcessAsUserW(token, program, &commandLine[0], nullptr, nullptr, FALSE,
                                   CREATE_UNICODE_ENVIRONMENT, environment.data(), cwd.c_str(),
                                   &startup, &info);
  if (!created) return RunningProgram::NotStarted(::GetLastError());
  // The thread handle is not needed and closes on return, while the process handle passes to the
  // RunningProgram.
  Utils::UniqueHandle thread(info.hThread);
  return RunningProgram(info.hProcess, info.dwProcessId);
}

ProgramRun TestUserProfile::Run(const std::wstring& program, const std::wstring& arguments,
                                const std::wstring& workingDirectory,
                                unsigned long timeoutMs) const {
  RunningProgram running = Start(program, arguments, workingDirectory);
  ProgramRun run;
  if (!running.started()) {
    run.startError = running.startError();
    return run;
  }
  run.started = true;
  // A timeout leaves started true and exitCode at 0xFFFFFFFF, which tells it apart from a failed
  // start.
  if (!running.Wait(timeoutMs)) return run;  // ended by the destructor
  run.exitCode = running.exitCode();
  return run;
}

std::vector<std::string> ReadLogLines(const std::wstring& path) {
  const std::string text = ReadWholeFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    // A last line without CR LF still counts, and a final CR LF adds no empty line:
    // "a\r\n\r\nb\r\n" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}
