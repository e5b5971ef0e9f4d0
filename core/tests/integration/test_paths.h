// Where the build put the helper programs and files these tests use.
#pragma once

#include <string>

// Full Windows path of a file in the build tree's test folder.
std::wstring TestBinPath(const std::wstring& fileName);

// Full Windows path of a file the signing step made, or empty when the build
// had no signing tools.
std::wstring SigningPath(const std::wstring& fileName);
