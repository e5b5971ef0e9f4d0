// Test helper that stands in for the product's application: it writes how it
// was started into "launch-record.txt" beside its own executable and exits.
// The record is UTF-8, one "key=value" line each: command_line, directory (the
// working directory), node_options ("<unset>" when the variable is missing),
// exe and pid. It appears whole: written under another name, then renamed.
#include <windows.h>

#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/string_util.h"
#include "files/file_util.h"

namespace {

std::wstring NodeOptions() {
  const DWORD needed = ::GetEnvironmentVariableW(L"NODE_OPTIONS", nullptr, 0);
  if (needed == 0) return L"<unset>";
  std::vector<wchar_t> value(needed);
  ::GetEnvironmentVariableW(L"NODE_OPTIONS", value.data(), needed);
  return value.data();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring exe = Utils::GetModulePath();
  const std::wstring record = L"command_line=" + std::wstring(::GetCommandLineW()) +
                              L"\r\ndirectory=" + Utils::GetCurrentDir() + L"\r\nnode_options=" +
                              NodeOptions() + L"\r\nexe=" + exe +
                              L"\r\npid=" + std::to_wstring(::GetCurrentProcessId()) + L"\r\n";
  const std::wstring partial = Utils::PathJoin(Utils::GetDirectory(exe), L"launch-record.partial");
  const std::wstring final = Utils::PathJoin(Utils::GetDirectory(exe), L"launch-record.txt");
  const std::string bytes = Utils::WideToUtf8(record);
  if (Utils::WriteStringToFile(partial, bytes) != static_cast<int>(bytes.size())) return 1;
  return ::MoveFileExW(partial.c_str(), final.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
