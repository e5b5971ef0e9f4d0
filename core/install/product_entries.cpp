#include "install/product_entries.h"

#include <windows.h>

#include "base/path_util.h"
#include "files/canonical_path.h"
#include "install/install_layout.h"
#include "install/version_dirs.h"

namespace {

// A quiet form of the version-directory test: holds a manifest or one of the
// executable names. Nothing is logged, and nothing is run or removed on it.
bool LooksLikeVersionDir(const CProductConfig& config, const std::wstring& directory) {
  if (Utils::PathExists(Utils::PathJoin(directory, Utils::kManifestFileName)) ||
      Utils::PathExists(Utils::PathJoin(directory, config.m_exeFileName))) {
    return true;
  }
  for (const wchar_t* name : Utils::kKnownMainExeNames) {
    if (Utils::PathExists(Utils::PathJoin(directory, name))) return true;
  }
  return false;
}

}  // namespace

CProductEntries::CProductEntries(const CProductConfig& config, const std::wstring& installRoot) {
  const std::wstring root = Utils::CanonicalPath(Utils::AppendSlash(installRoot));
  if (root.empty()) return;

  std::vector<std::wstring> names;
  Utils::ForEachSubdirectory(installRoot, [&](const std::wstring& name) {
    if (LooksLikeVersionDir(config, Utils::PathJoin(installRoot, name))) names.push_back(name);
  });
  // Also the ones that do not exist yet or no longer hold an executable.
  names.push_back(config.m_versionDirName);
  names.push_back(config.m_versionDirName + L".tmp");
  names.push_back(config.m_productVersion);
  names.push_back(L"update");
  for (const std::wstring& name : names) {
    if (!name.empty()) m_directories.push_back(Utils::AppendSlash(root + name));
  }

  for (const wchar_t* name : Utils::kKnownMainExeNames) m_files.push_back(root + name);
  for (const std::wstring& name :
       {config.m_exeFileName, std::wstring(Utils::kUninstallerFileName),
        std::wstring(Utils::kIconFileName), std::wstring(Utils::kVersionFileName),
        std::wstring(L"update.exe")}) {
    if (!name.empty()) m_files.push_back(root + name);
  }
}

bool CProductEntries::Contains(const std::wstring& path) const {
  if (path.empty()) return false;
  // Handle names come in their long form; a short 8.3 component needs the
  // system to resolve it.
  const std::wstring checked =
      path.find(L'~') == std::wstring::npos ? path : Utils::CanonicalPath(path);
  for (const std::wstring& file : m_files) {
    if (Utils::EqualsNoCase(checked, file)) return true;
  }
  for (const std::wstring& directory : m_directories) {
    // A handle may name the directory itself (a process's current directory).
    if (Utils::StartsWithNoCase(checked, directory) ||
        Utils::EqualsNoCase(checked + L"\\", directory)) {
      return true;
    }
  }
  return false;
}
