// The version directories of an install root: their order, the current one,
// and listings used to tidy the root.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "config/product_config.h"

namespace Utils {

// Calls visit with the name of every subdirectory of directory. Links to
// folders are passed over: what they point at is not the installation's, and
// every caller goes on to delete or run what it is given.
void ForEachSubdirectory(const std::wstring& directory,
                         const std::function<void(const std::wstring&)>& visit);

// Positive when a is the newer name. Names split at their first '-': the
// prefixes compare as versions; on a tie the suffixes compare without regard
// to case, the alphabetically smaller one being newer and no suffix newest.
int CompareVersionDirNames(const std::wstring& a, const std::wstring& b);

// The current version directory of installRoot: the one "tavik.ini" names,
// else version_dir_name (either may be a link to a folder elsewhere), else
// the newest version directory found, links passed over (of names
// that compare equal the first found keeps the name and the last found
// supplies the executable). False, with the outputs untouched, when there is
// none.
bool FindCurrentVersionDir(const CProductConfig& config, const std::wstring& installRoot,
                           std::wstring& versionDirName, std::wstring& exePath,
                           bool& fromManifest);

// Appends the full path (no trailing separator) of every version directory of
// installRoot; other directories are logged as skipped, files and links to
// folders passed over. Returns the number appended.
int ListVersionDirs(const CProductConfig& config, const std::wstring& installRoot,
                    std::vector<std::wstring>& versionDirs);

// Appends the path of every subdirectory of directory that holds no entry or
// cannot be listed, logging each; links to folders are passed over. Returns
// the number appended.
int ListEmptySubdirs(const std::wstring& directory, std::vector<std::wstring>& emptyDirs);

}  // namespace Utils
