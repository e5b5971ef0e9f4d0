#include "unix_tool.h"

#include <windows.h>

#include <atomic>
#include <cstdio>

#include "base/string_util.h"
#include "unix_link.h"

namespace {

// The argument in single quotes for the shell; a single quote inside ends the
// quoting, is escaped, and starts it again.
std::string ShellQuoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::wstring StatusFilePath() {
  static std::atomic<unsigned> counter{0};
  wchar_t temp[MAX_PATH] = {};
  if (::GetTempPathW(MAX_PATH, temp) == 0) return {};
  return std::wstring(temp) + L"tavik-unix-tool-" + std::to_wstring(::GetCurrentProcessId()) +
         L"-" + std::to_wstring(counter++) + L".status";
}

std::optional<int> ReadStatus(const std::wstring& path) {
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (!file) return std::nullopt;
  int status = -1;
  const bool read = fscanf(file, "%d", &status) == 1;
  fclose(file);
  if (!read) return std::nullopt;
  return status;
}

}  // namespace

std::optional<int> RunUnixTool(const std::vector<std::string>& argv, unsigned long timeoutMs) {
  const std::wstring status = StatusFilePath();
  const std::string unixStatus = status.empty() ? std::string() : UnixPathOf(status);
  if (argv.empty() || unixStatus.empty()) return std::nullopt;
  // The shell outlives the program and writes its status under a second name
  // first, so that the file appears whole and only once the program has ended.
  std::string script;
  for (const std::string& argument : argv) script += ShellQuoted(argument) + " ";
  script += "; echo $? > " + ShellQuoted(unixStatus + ".part") + " && mv " +
            ShellQuoted(unixStatus + ".part") + " " + ShellQuoted(unixStatus);
  // The script is one argument of the shell, in double quotes on the command
  // line; a backslash is taken literally there unless it precedes a quote.
  if (script.find('"') != std::string::npos) return std::nullopt;
  std::wstring commandLine = L"Z:\\bin\\sh -c \"" + Utils::Utf8ToWide(script) + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // The process information is not the program's (see the header): nothing
  // in it is used or closed.
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info)) {
    return std::nullopt;
  }
  const ULONGLONG end = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (::GetFileAttributesW(status.c_str()) != INVALID_FILE_ATTRIBUTES) {
      const std::optional<int> result = ReadStatus(status);
      ::DeleteFileW(status.c_str());
      return result;
    }
    if (::GetTickCount64() > end) return std::nullopt;
    ::Sleep(10);
  }
}
