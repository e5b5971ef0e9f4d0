/*
 * Decides, from the version recorded in the install root and the configured data directory names,
 * whether to leave a time-stamped marker file in the old data directory.
 */
#include "install/delete_data_task.h"

#include <cwchar>

#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/time_util.h"
#include "files/file_util.h"
#include "files/known_folders.h"
#include "install/install_layout.h"

namespace Utils {

void CreateDeleteDataTask(const CProductConfig& config, const std::wstring& installRoot) {
  const std::wstring current = ReadVersionFile(installRoot);
  // An empty name means there is no usable version record to compare with. Equal data names also
  // stop here, since the marker would otherwise land in the directory still in use.
  if (current.empty() || ::_wcsicmp(current.c_str(), config.m_versionDirName.c_str()) == 0 ||
      ::_wcsicmp(config.m_dataDirName.c_str(), config.m_oldDataDirName.c_str()) == 0) {
    return;
  }
  const std::wstring path =
      PathJoin(GetAppDataPath(config.m_oldDataDirName), kDeleteDataTaskFileName);
  WriteStringToFile(path, WideToUtf8(GetCurrentTimeString(true, true)));
  LogInfo(L"Create delete-electron-data.task, path=%s", path.c_str());
}

}  // namespace Utils
