// The layout repairs of a launch: the version directory moved to its
// configured name and the main executable given the product's name.
#include <windows.h>

#include <cwchar>

#include "base/log.h"
#include "base/path_util.h"
#include "files/directory_util.h"
#include "install/parked_dirs.h"
#include "launcher_app.h"

namespace {

// Moves a file or directory on its volume; an existing destination is never
// replaced.
bool MoveLogged(const std::wstring& from, const std::wstring& to) {
  LogInfo(L"Rename %s to %s", from.c_str(), to.c_str());
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  LogError(L"Rename %s to %s failed, error=%d", from.c_str(), to.c_str(),
           static_cast<int>(::GetLastError()));
  return false;
}

// The part of path below directory; the file name alone when path does not
// lie below it. A manifest may name an executable in a subdirectory of the
// version directory, which must stay there after the move.
std::wstring PathInsideDirectory(const std::wstring& path, const std::wstring& directory) {
  const std::wstring prefix = Utils::AppendSlash(directory);
  if (path.size() > prefix.size() && _wcsnicmp(path.c_str(), prefix.c_str(), prefix.size()) == 0) {
    return path.substr(prefix.size());
  }
  return Utils::GetFileName(path, true);
}

}  // namespace

void CLauncherApp::_MoveVersionDir() {
  const std::wstring& wanted = m_config.m_versionDirName;
  if (_wcsicmp(m_versionName.c_str(), wanted.c_str()) == 0) return;
  const std::wstring target = Utils::PathJoin(m_installDir, wanted);
  // Moving a link can move the folder it points at; it is only ever removed
  // as a link, and the layout stays as it is when that is not possible.
  if (Utils::IsLink(target) && !Utils::RemoveLink(target)) {
    LogError(L"Rename %s to %s failed, the target is a link",
             Utils::PathJoin(m_installDir, m_versionName).c_str(), target.c_str());
    return;
  }
  if (Utils::PathExists(target)) {
    // Parked, not deleted: the stale-directory step removes it after the
    // launch, and whatever is still open in it stays behind harmlessly.
    MoveLogged(target, Utils::MakeParkedName(target));
  }
  const std::wstring source = Utils::PathJoin(m_installDir, m_versionName);
  if (!MoveLogged(source, target)) return;
  m_versionName = wanted;
  m_mainExePath = Utils::PathJoin(target, PathInsideDirectory(m_mainExePath, source));
}

std::wstring CLauncherApp::_RenameMainExe(const std::wstring& path) {
  const std::wstring renamed = Utils::PathJoin(Utils::GetDirectory(path), m_config.m_exeFileName);
  if (_wcsicmp(Utils::GetFileName(path, true).c_str(), m_config.m_exeFileName.c_str()) == 0) {
    return renamed;
  }
  LogInfo(L"CLauncherApp::_RenameMainExe rename main exe '%s' to '%s", path.c_str(),
          renamed.c_str());
  if (::MoveFileExW(path.c_str(), renamed.c_str(), MOVEFILE_WRITE_THROUGH)) return renamed;
  LogError(L"CLauncherApp::_RenameMainExe failed, MoveFileExW '%s'->'%s' failed, error=%d",
           path.c_str(), renamed.c_str(), static_cast<int>(::GetLastError()));
  return path;
}
