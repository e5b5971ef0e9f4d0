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

namespace {

// ExtractResourceToFile's work; *error is set on each failure right after the
// call that failed, before the file's handle is closed.
int WriteResourceToFile(HMODULE module, WORD id, const wchar_t* type, const std::wstring& path,
                        DWORD* error) {
  auto fail = [error](int result, DWORD cause) {
    *error = cause;
    return result;
  };
  UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(-1, ::GetLastError());
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (info == nullptr) return fail(-2, ::GetLastError());
  HGLOBAL loaded = ::LoadResource(module, info);
  if (loaded == nullptr) return fail(-3, ::GetLastError());
  const DWORD size = ::SizeofResource(module, info);
  if (size == 0) return fail(-4, ERROR_INVALID_DATA);
  const void* bytes = ::LockResource(loaded);
  if (bytes == nullptr) return fail(-5, ERROR_INVALID_DATA);
  // A short write is not a failure by itself (Wine answers one when the
  // volume fills up): the write of the rest names the cause.
  const BYTE* next = static_cast<const BYTE*>(bytes);
  for (DWORD left = size; left > 0;) {
    DWORD written = 0;
    if (!::WriteFile(file.get(), next, left, &written, nullptr)) return fail(-6, ::GetLastError());
    if (written == 0) return fail(-7, ERROR_DISK_FULL);
    next += written;
    left -= written;
  }
  *error = ERROR_SUCCESS;
  return 0;
}

}  // namespace

int ExtractResourceToFile(HMODULE module, WORD id, const wchar_t* type, const std::wstring& path,
                          DWORD* error) {
  DWORD cause = ERROR_SUCCESS;
  const int result = WriteResourceToFile(module, id, type, path, &cause);
  if (error != nullptr) *error = cause;
  // Set again once the file is closed, which may have changed it.
  if (result != 0) ::SetLastError(cause);
  return result;
}

}  // namespace Utils
