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

}  // namespace Utils
