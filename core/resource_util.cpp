/*
 * Copies an embedded resource into a string, since LockResource only lends a pointer into the
 * module's memory, valid while the module stays loaded.
 */
#include "resource_util.h"

namespace Utils {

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
  // A 10-byte resource with the mark gives 7; one holding nothing but the mark empties out and
  // returns 0.
  out.assign(bytes + skip, size - skip);
  return static_cast<int>(size - skip);
}

}  // namespace Utils
