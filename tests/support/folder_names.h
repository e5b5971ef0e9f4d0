// What a test finds in a folder after extracting into it.
#pragma once

#include <string>
#include <vector>

// The names in a directory, without "." and ".."; empty when it cannot be listed.
std::vector<std::wstring> NamesIn(const std::wstring& directory);
