/*
 * Reads a file's version resource into memory, takes the first language and code page listed
 * there, and looks up each known string under that pair. The false returns all come before the
 * first field is written, so info is then unchanged.
 */
#include "files/file_version_info.h"

#include <windows.h>

#include <vector>

#include "base/format.h"

namespace Utils {

bool ReadFileVersionInfo(const std::wstring& path, FileVersionInfo& info) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return false;
  // VerQueryValueW returns pointers into this block, so it must outlive them; the texts are copied
  // out before it goes.
  std::vector<BYTE> block(size);
  if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return false;

  struct Translation {
    WORD language;
    WORD codePage;
  };
  void* translation = nullptr;
  UINT translationBytes = 0;
  if (!::VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &translation,
                        &translationBytes) ||
      translation == nullptr || translationBytes < sizeof(Translation)) {
    return false;
  }
  const Translation first = *static_cast<const Translation*>(translation);

  // Pairs each key with the member that receives it, so one loop serves them all; a new field
  // needs a row here.
  const struct {
    const wchar_t* key;
    std::wstring FileVersionInfo::*field;
  } kFields[] = {
      {L"Comments", &FileVersionInfo::m_comments},
      {L"CompanyName", &FileVersionInfo::m_companyName},
      {L"FileDescription", &FileVersionInfo::m_fileDescription},
      {L"FileVersion", &FileVersionInfo::m_fileVersion},
      {L"InternalName", &FileVersionInfo::m_internalName},
      {L"LegalCopyright", &FileVersionInfo::m_legalCopyright},
      {L"LegalTrademarks", &FileVersionInfo::m_legalTrademarks},
      {L"OriginalFilename", &FileVersionInfo::m_originalFilename},
      {L"PrivateBuild", &FileVersionInfo::m_privateBuild},
      {L"ProductName", &FileVersionInfo::m_productName},
      {L"ProductVersion", &FileVersionInfo::m_productVersion},
      {L"SpecialBuild", &FileVersionInfo::m_specialBuild},
  };
  for (const auto& field : kFields) {
    // Language 0x0409 and code page 0x04B0 give "\StringFileInfo\040904b0\CompanyName".
    const std::wstring query = FormatString(L"\\StringFileInfo\\%04x%04x\\%s", first.language,
                                            first.codePage, field.key);
    void* value = nullptr;
    UINT length = 0;  // characters, the terminating null included when present
    if (::VerQueryValueW(block.data(), query.c_str(), &value, &length) && value != nullptr) {
      const wchar_t* text = static_cast<const wchar_t*>(value);
      // Stops at the first null and never goes past length: "1.0" reported as 4 characters becomes
      // 3.
      info.*field.field = std::wstring(text, ::wcsnlen(text, length));
    }
  }
  return true;
}

}  // namespace Utils
