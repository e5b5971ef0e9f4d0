/*
 * Writes a task file holding the current time into the old data folder when an installation
 * changes version and its data folder changes name.
 */
#include "delete_data_task.h"

#include <cwchar>

#include "file_util.h"
#include "install_layout.h"
#include "known_folders.h"
#include "log.h"
#include "path_util.h"
#include "string_util.h"
#include "time_util.h"

namespace Utils {

void CreateDeleteDataTask(const CProductConfig& config, const std::wstring& installRoot) {
  const std::wstring current = ReadVersionFile(installRoot);
  // If both data folder names matched, ignoring case, the task file would land in the folder still
  // in use.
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
