// A fresh folder under the temporary directory for one test, removed with its
// contents when the test ends.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::wstring& tag = L"t") {
    wchar_t base[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, base);
    static unsigned counter = 0;
    m_path = std::wstring(base) + L"tavik-tests\\" + tag + L"-" +
             std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount64()) +
             L"-" + std::to_wstring(++counter);
    std::error_code ignored;
    std::filesystem::create_directories(m_path, ignored);
  }
  // Removes the folder with everything in it, read-only files included.
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  // Without a trailing separator.
  const std::wstring& path() const { return m_path; }
  std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

 private:
  std::wstring m_path;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
