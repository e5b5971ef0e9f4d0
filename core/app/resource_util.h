// Reading resources embedded in a module.
#pragma once

#include <windows.h>

#include <string>

namespace Utils {

// Copies the resource's bytes into out. Returns the byte count (without a
// skipped UTF-8 byte-order mark when stripBom is set), 0 for an empty resource
// (out untouched), -1 not found, -2 cannot be loaded, -3 cannot be locked.
int LoadResourceToString(HMODULE module, WORD id, const wchar_t* type, std::string& out,
                         bool stripBom);

// The bytes of a resource of module, which stay valid while the module is
// loaded; null with size 0 when it is missing or cannot be loaded.
const unsigned char* FindResourceBytes(HMODULE module, WORD id, const wchar_t* type, DWORD& size);

// Writes the resource's bytes to path. The file is created (always
// overwritten) before the resource is looked at, so it exists, possibly empty,
// after any result but -1. Returns 0 on success, -1 the file cannot be
// created, -2 resource not found, -3 cannot be loaded, -4 empty, -5 cannot be
// locked, -6 the write fails, -7 a write made no progress (a full volume).
// On a failure *error (when given) and the thread's last error are the system
// error of the call that failed, read where it failed: the creation (-1), the
// lookup or load (-2, -3), the write (-6); an empty resource (-4) or one that
// cannot be locked (-5), which no call reports, give ERROR_INVALID_DATA, and
// -7 ERROR_DISK_FULL. On success *error is 0.
int ExtractResourceToFile(HMODULE module, WORD id, const wchar_t* type, const std::wstring& path,
                          DWORD* error = nullptr);

}  // namespace Utils
