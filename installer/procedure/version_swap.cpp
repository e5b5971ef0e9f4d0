#include "procedure/version_swap.h"

#include "base/format.h"
#include "base/log.h"
#include "base/path_util.h"
#include "base/time_util.h"
#include "files/directory_util.h"
#include "install/parked_dirs.h"

namespace InstallUtils {
namespace {

// Parking is tried for about two seconds: long enough for a scan of a
// freshly closed file, short enough not to stall the install.
constexpr int kParkAttempts = 8;
constexpr DWORD kParkRetryMs = 250;

bool MoveDirectory(const std::wstring& from, const std::wstring& to) {
  return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

DirectoryRename g_parkRename = nullptr;

bool IsHeldError(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
         error == ERROR_LOCK_VIOLATION;
}

// Parks versionDir as parked. False with *error set when it stays where it is.
bool Park(const std::wstring& versionDir, const std::wstring& parked, DWORD* error) {
  const DirectoryRename rename = g_parkRename ? g_parkRename : MoveDirectory;
  for (int attempt = 1;; ++attempt) {
    if (rename(versionDir, parked)) return true;
    *error = ::GetLastError();
    if (!IsHeldError(*error) || attempt == kParkAttempts) return false;
    if (attempt == 1) {
      LogWarn(L"InstallUtils::Install warn, MoveFileExW '%s'->'%s' failed, error=%d, the "
              L"directory is in use, trying again",
              versionDir.c_str(), parked.c_str(), static_cast<int>(*error));
    }
    ::Sleep(kParkRetryMs);
  }
}

// The new version beside a held installed one, under a name of its own.
std::wstring PlaceBeside(const std::wstring& staging, const std::wstring& versionDir,
                         DWORD parkError) {
  const std::wstring beside = Utils::FormatString(
      L"%s-%llu", versionDir.c_str(), static_cast<unsigned long long>(Utils::GetCurrentTicks()));
  LogWarn(L"InstallUtils::Install warn, version directory '%s' stays in use, error=%d, the new "
          L"version goes to '%s'",
          versionDir.c_str(), static_cast<int>(parkError), beside.c_str());
  if (!MoveDirectory(staging, beside)) {
    LogError(L"InstallUtils::Install failed, MoveFileExW '%s'->'%s' failed, error=%d",
             staging.c_str(), beside.c_str(), static_cast<int>(::GetLastError()));
    return std::wstring();
  }
  return beside;
}

}  // namespace

void SetParkRenameForTesting(DirectoryRename rename) { g_parkRename = rename; }

std::wstring SwapInVersionDirectory(const std::wstring& staging, const std::wstring& versionDir) {
  // A link in the version directory's place may point at any folder of the
  // user's: it is only ever removed as a link, never moved or emptied.
  if (Utils::IsLink(versionDir) && !Utils::RemoveLink(versionDir)) {
    LogError(L"InstallUtils::Install failed, version directory '%s' is a link that cannot be "
             L"replaced, error=%d",
             versionDir.c_str(), static_cast<int>(::GetLastError()));
    return std::wstring();
  }
  std::wstring parked;
  if (Utils::PathExists(versionDir)) {
    parked = Utils::MakeParkedName(versionDir);
    LogInfo(L"InstallUtils::Install delete target directory '%s'", versionDir.c_str());
    DWORD error = ERROR_SUCCESS;
    if (!Park(versionDir, parked, &error)) {
      if (IsHeldError(error)) return PlaceBeside(staging, versionDir, error);
      LogError(L"InstallUtils::Install failed, MoveFileExW '%s'->'%s' failed, error=%d",
               versionDir.c_str(), parked.c_str(), static_cast<int>(error));
      return std::wstring();
    }
  }
  if (!MoveDirectory(staging, versionDir)) {
    LogError(L"InstallUtils::Install failed, MoveFileExW '%s'->'%s' failed, error=%d",
             staging.c_str(), versionDir.c_str(), static_cast<int>(::GetLastError()));
    // The old version goes back where the launcher looks for it.
    if (!parked.empty()) MoveDirectory(parked, versionDir);
    return std::wstring();
  }
  // What stays held in the parked directory is deleted by a later run.
  if (!parked.empty()) Utils::DeleteDirectoryTree(parked);
  return versionDir;
}

}  // namespace InstallUtils
