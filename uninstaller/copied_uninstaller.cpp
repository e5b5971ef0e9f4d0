#include "copied_uninstaller.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <shellapi.h>

#include <cstdlib>

#include "base/format.h"
#include "base/parsing_bridge.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "files/known_folders.h"

namespace UninstallUtils {

bool IsCopiedUninstallerPath(const std::wstring& path) {
  return Utils::EndsWith(path, kCopiedUninstallerSuffix);
}

namespace {

// The arguments as the run-time split them, each quoted again so that the
// copy reads back the same list: joined as they were split, an argument with a
// space or a quote would break into several, or open a quote that swallows the
// --source_path and --quiet that follow it.
std::wstring JoinOwnArguments() {
  std::wstring joined;
  if (__wargv == nullptr) return joined;
  for (int i = 0; i < __argc; ++i) {
    if (__wargv[i] == nullptr) break;
    if (i > 0) joined += L' ';
    joined += Utils::QuoteArgument(__wargv[i]);
  }
  return joined;
}

}  // namespace

std::wstring MovedInstalledPath(const std::wstring& tag) {
  return Utils::GetTempDir(L"", false) + Utils::FormatString(L"%s-installed.exe", tag.c_str());
}

std::wstring RunCopiedUninstaller(const std::wstring& tag, Utils::UniqueHandle* copyProcess) {
  const std::wstring ownPath = Utils::GetModulePath();
  if (IsCopiedUninstallerPath(ownPath)) return std::wstring();

  const std::wstring target =
      Utils::GetTempDir(L"", false) + Utils::FormatString(L"%s-copied.exe", tag.c_str());
  if (!::CopyFileW(ownPath.c_str(), target.c_str(), FALSE)) {
    const int error = static_cast<int>(::GetLastError());
    const std::wstring text = Utils::FormatString(L"copy %s -> %s failed, error = %d",
                                                  ownPath.c_str(), target.c_str(), error);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return std::wstring();
  }

  // A caller that waits for the copy keeps running, and a running program's
  // file cannot be deleted: it moves out of the install root first (a rename,
  // which Windows allows for a running program), and the copy deletes it once
  // this program has ended. When it cannot move, the caller does not wait.
  const std::wstring moved = MovedInstalledPath(tag);
  const bool wait = copyProcess != nullptr &&
                    ::MoveFileExW(ownPath.c_str(), moved.c_str(), MOVEFILE_REPLACE_EXISTING);

  const std::wstring parameters = JoinOwnArguments() + L" --source_path=\"" + ownPath + L"\"";
  const std::wstring ownDirectory = Utils::GetModuleDirectory();
  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = sizeof(execute);
  execute.fMask = wait ? SEE_MASK_NOCLOSEPROCESS : 0;
  execute.lpVerb = L"open";
  execute.lpFile = target.c_str();
  execute.lpParameters = parameters.c_str();
  execute.lpDirectory = ownDirectory.c_str();
  execute.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&execute)) {
    const int error = static_cast<int>(::GetLastError());
    // This process removes the installation itself: its file goes back.
    if (wait) ::MoveFileExW(moved.c_str(), ownPath.c_str(), MOVEFILE_REPLACE_EXISTING);
    const std::wstring text = Utils::FormatString(L"ShellExecuteW(%s '%s') failed, error=%d",
                                                  target.c_str(), parameters.c_str(), error);
    ::MessageBoxW(nullptr, text.c_str(), nullptr, MB_OK | MB_ICONWARNING);
    return std::wstring();
  }
  if (wait) copyProcess->reset(execute.hProcess);
  return ownPath;
}

}  // namespace UninstallUtils
