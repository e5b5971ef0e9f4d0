// Small file-system helpers for the tests' fixtures.
#pragma once

#include <windows.h>

#include <string>

#include "base/unique_resource.h"

// Creates or replaces a file holding bytes; false when it cannot be written.
inline bool WriteTestFile(const std::wstring& path, const std::string& bytes) {
  Utils::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return bytes.empty() || (::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                       &written, nullptr) &&
                           written == bytes.size());
}
