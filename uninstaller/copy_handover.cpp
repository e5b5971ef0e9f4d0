#include "copy_handover.h"

#include <cwctype>

#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "copied_uninstaller.h"
#include "parent_process.h"

namespace UninstallUtils {
namespace {

// Per run and per installed program: the tag names the run, the process id
// the installed program that waits.
std::wstring RemovedSignalName(const std::wstring& tag, DWORD installedProcessId) {
  return Utils::FormatString(L"Local\\%s-%lu-removed", tag.c_str(),
                             static_cast<unsigned long>(installedProcessId));
}

// The moved file's image may stay mapped for a moment after its process ended.
bool DeleteEndedProgramFile(const std::wstring& path) {
  constexpr int kAttempts = 20;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (::DeleteFileW(path.c_str()) || ::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    if (attempt == kAttempts) return false;
    ::Sleep(kPauseMs);
  }
}

}  // namespace

DWORD CopyWaitBound(const std::wstring& option) {
  if (option.empty() || option.size() > 9) return kCopyWaitMs;
  DWORD value = 0;
  for (wchar_t c : option) {
    if (!std::iswdigit(c)) return kCopyWaitMs;
    value = value * 10 + static_cast<DWORD>(c - L'0');
  }
  return value < kCopyWaitMs ? value : kCopyWaitMs;
}

CopyHandover CopyHandover::Create(const std::wstring& tag) {
  CopyHandover handover;
  const std::wstring name = RemovedSignalName(tag, ::GetCurrentProcessId());
  handover.m_removed.reset(::CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
  const DWORD error = ::GetLastError();
  if (!handover.m_removed || error == ERROR_ALREADY_EXISTS) {
    LogError(L"UninstallUtils::CopyHandover, signal '%s' not created, error=%d", name.c_str(),
             static_cast<int>(error));
    handover.m_removed.reset();
  }
  return handover;
}

CopyHandover::Outcome CopyHandover::Wait(HANDLE copy, DWORD boundMs, DWORD* exitCode) const {
  // The signal first: a copy that signalled keeps running until this program ends.
  const HANDLE handles[] = {m_removed.get(), copy};
  switch (::WaitForMultipleObjects(2, handles, FALSE, boundMs)) {
    case WAIT_OBJECT_0:
      return Outcome::kRemoved;
    case WAIT_OBJECT_0 + 1:
      if (::GetExitCodeProcess(copy, exitCode)) return Outcome::kEnded;
      break;
    case WAIT_TIMEOUT:
      return Outcome::kTimedOut;
    default:
      break;
  }
  LogError(L"UninstallUtils::CopyHandover, copy's result unknown, error=%d",
           static_cast<int>(::GetLastError()));
  return Outcome::kFailed;
}

void ReleaseInstalledProgram(const std::wstring& ownPath, DWORD boundMs) {
  if (!IsCopiedUninstallerPath(ownPath)) return;
  const std::wstring name = Utils::GetFileName(ownPath, true);
  const std::wstring tag = name.substr(0, name.size() - wcslen(kCopiedUninstallerSuffix));
  const std::wstring moved =
      Utils::PathJoin(Utils::GetDirectory(ownPath), tag + L"-installed.exe");
  if (::GetFileAttributesW(moved.c_str()) == INVALID_FILE_ATTRIBUTES) return;

  // Only an installed program that waits for this copy's signal is waited
  // for: any other starter may run for a long time and holds nothing here.
  const Utils::UniqueHandle installed = OpenStartingProcess(SYNCHRONIZE);
  if (installed) {
    const std::wstring signalName = RemovedSignalName(tag, ::GetProcessId(installed.get()));
    const Utils::UniqueHandle removed(::OpenEventW(EVENT_MODIFY_STATE, FALSE, signalName.c_str()));
    if (removed && ::SetEvent(removed.get()) &&
        ::WaitForSingleObject(installed.get(), boundMs) != WAIT_OBJECT_0) {
      LogError(L"UninstallUtils::ReleaseInstalledProgram, installed program still runs after "
               L"%lu ms",
               static_cast<unsigned long>(boundMs));
    }
  }
  if (DeleteEndedProgramFile(moved)) return;
  const int error = static_cast<int>(::GetLastError());
  LogError(L"UninstallUtils::ReleaseInstalledProgram, delete '%s' failed, left for the next "
           L"restart, error=%d",
           moved.c_str(), error);
  ::MoveFileExW(moved.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

}  // namespace UninstallUtils
