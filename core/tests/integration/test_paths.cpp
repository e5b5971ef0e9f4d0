/*
 * Joins a file name to a folder that a build macro names, after turning that folder's forward
 * slashes into the backslashes Windows paths use.
 */
#include "test_paths.h"

namespace {

std::wstring WindowsPath(std::wstring path) {
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

}  // namespace

std::wstring TestBinPath(const std::wstring& fileName) {
  return WindowsPath(TAVIK_TEST_BIN_DIR) + L"\\" + fileName;
}

std::wstring SigningPath(const std::wstring& fileName) {
#ifdef TAVIK_TEST_SIGNING_DIR
  return WindowsPath(TAVIK_TEST_SIGNING_DIR) + L"\\" + fileName;
#else
  (void)fileName;
  return std::wstring();
#endif
}
