// What inside an install root belongs to the product: its version directories
// (and their staging and parked forms), the launcher under this and older
// names, the uninstaller, the icon, the version file and the updater. A user's
// own files may sit beside them in the same root; only these entries are ever
// a reason to end a process.
#pragma once

#include <string>
#include <vector>

#include "config/product_config.h"

class CProductEntries {
 public:
  // Lists installRoot's entries now (version directories by their content,
  // links never); paths are kept in canonical form.
  CProductEntries(const CProductConfig& config, const std::wstring& installRoot);

  // Whether path is one of the product's files, one of its version
  // directories or lies in one, compared in canonical form without regard to
  // case.
  bool Contains(const std::wstring& path) const;

 private:
  std::vector<std::wstring> m_directories;  // with a trailing separator
  std::vector<std::wstring> m_files;
};
