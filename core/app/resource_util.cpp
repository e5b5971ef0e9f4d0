#include "app/resource_util.h"

#include "base/unique_resource.h"

namespace Utils {

const unsigned char* FindResourceBytes(HMODULE module, WORD id, const wchar_t* type, DWORD& size) {
  size = 0;
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (info == nullptr) return nullptr;
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) return nullptr;
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return nullptr;
  size = ::SizeofResource(module, info);
  return static_cast<const unsigned char*>(bytes);
}

int LoadResourceToString(HMODULE module, WORD id, const wchar_t* type, std::string& out,
                         bool stripBom) {
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (info == nullptr) return -1;
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) return -2;
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) return 0;
  const char* bytes = static_cast<const char*>(::LockResource(loaded));
  if (bytes == nullptr) return -3;
  size_t skip = 0;
  if (stripBom && size >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    skip = 3;
  }
  out.assign(bytes + skip, size - skip);
  return static_cast<int>(size - skip);
}

int ExtractResourceToFile(HMODULE module, WORD id, const wchar_t* type, const std::wstring& path) {
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return -1;
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (info == nullptr) return -2;
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) return -3;
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) return -4;
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return -5;
  // A short write is not a failure by itself (Wine answers one when the
  // volume fills up): the write of the rest names the cause.
  const BYTE* next = static_cast<const BYTE*>(bytes);
  for (DWORD left = size; left > 0;) {
    DWORD written = 0;
    if (!::WriteFile(file.get(), next, left, &written, nullptr)) return -6;
    if (written == 0) {
      ::SetLastError(ERROR_DISK_FULL);
      return -7;
    }
    next += written;
    left -= written;
  }
  return 0;
}

}  // namespace Utils
