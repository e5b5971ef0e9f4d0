// The marker that asks the application to delete its old data directory.
#pragma once

#include <string>

#include "config/product_config.h"

namespace Utils {

constexpr wchar_t kDeleteDataTaskFileName[] = L"delete_electron_data.task";

// When installRoot's "tavik.ini" names a version directory other than
// version_dir_name and the data directory changes (data_dir_name and
// old_data_dir_name differ without regard to case), writes the local time as
// "YYYY-MM-DD hh:mm:ss.mmm" (UTF-8, no line break) to
// %APPDATA%\old_data_dir_name\delete_electron_data.task. The directory is not
// created; the write is not checked and the information line is logged either way.
void CreateDeleteDataTask(const CProductConfig& config, const std::wstring& installRoot);

}  // namespace Utils
