/*
 * Reads skin files from a folder: the name is joined to the folder as a Windows path and the file
 * is loaded whole.
 */
#include "skin_source.h"

#include <windows.h>

#include "base/unique_resource.h"

namespace Toolkit {

CFolderSkinSource::CFolderSkinSource(std::wstring folder) : m_folder(std::move(folder)) {}

bool CFolderSkinSource::ReadFile(const std::wstring& name, std::string& bytes) const {
  std::wstring path = m_folder;
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  for (wchar_t c : name) path += (c == L'/') ? L'\\' : c;
  return ReadWholeFileBytes(path, bytes);
}

bool ReadWholeFileBytes(const std::wstring& path, std::string& bytes) {
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size = {};
  if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7FFFFFFF) return false;
  std::string data(static_cast<size_t>(size.QuadPart), '\0');
  DWORD total = 0;
  // ReadFile may deliver less than asked, so the loop goes on; zero bytes before the expected size
  // means the file ended early and fails the read.
  while (total < data.size()) {
    DWORD read = 0;
    if (!::ReadFile(file.get(), &data[total], static_cast<DWORD>(data.size() - total), &read,
                    nullptr) ||
        read == 0) {
      return false;
    }
    total += read;
  }
  // The caller's bytes change only after a complete read.
  bytes.swap(data);
  return true;
}

}  // namespace Toolkit
