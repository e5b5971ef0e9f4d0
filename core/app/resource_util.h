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
// locked, -6 the write fails, -7 a write made no progress (a full volume). On
// -1, -6 and -7 the thread's last error is the failed call's (-7:
// ERROR_DISK_FULL).
int ExtractResourceToFile(HMODULE module, WORD id, const wchar_t* type, const std::wstring& path);

}  // namespace Utils
