// The string table of a file's version resource.
#pragma once

#include <string>

namespace Utils {

// One field per key of the version resource's string table, in its order.
struct FileVersionInfo {
  std::wstring m_comments;
  std::wstring m_companyName;
  std::wstring m_fileDescription;
  std::wstring m_fileVersion;
  std::wstring m_internalName;
  std::wstring m_legalCopyright;
  std::wstring m_legalTrademarks;
  std::wstring m_originalFilename;
  std::wstring m_privateBuild;
  std::wstring m_productName;
  std::wstring m_productVersion;
  std::wstring m_specialBuild;
};

// Fills info from the string table of the file's first translation. A key the
// table lacks leaves its field as it was. False when the file has no version
// resource or no translation.
bool ReadFileVersionInfo(const std::wstring& path, FileVersionInfo& info);

}  // namespace Utils
