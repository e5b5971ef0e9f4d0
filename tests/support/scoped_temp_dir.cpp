/*
 * Clears read-only flags and deletes a test's folder, and reads whole files for the tests. Both
 * report no errors: removal is best effort and an unreadable file gives an empty string.
 */
#include "scoped_temp_dir.h"

#include <fstream>
#include <iterator>

ScopedTempDir::~ScopedTempDir() {
  // Tests leave read-only files behind, which the removal would skip.
  std::error_code error;
  // The error-code forms keep exceptions out of the destructor, and an error ends the walk early.
  for (auto it = std::filesystem::recursive_directory_iterator(m_path, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::wstring path = it->path().wstring();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string ReadWholeFile(const std::wstring& path) {
  // Binary mode keeps CR LF pairs as stored, which ReadLogLines relies on to split lines.
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
