/*
 * Builds a temporary skin folder for a test: the constructor copies the committed images into it
 * and makes it the toolkit's resource path, and AddLayout then writes layouts beside them.
 */
#include "test_skin.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "paint_manager.h"

#ifndef TOOLKIT_TEST_SKIN_DIR
#error "TOOLKIT_TEST_SKIN_DIR names the committed test skin"
#endif

std::wstring CommittedSkinFolder() {
  std::wstring dir = TOOLKIT_TEST_SKIN_DIR;
  for (wchar_t& c : dir) {
    if (c == L'/') c = L'\\';
  }
  return dir;
}

TestSkin::TestSkin() : m_dir(L"skin") {
  std::error_code ignored;
  // The error code overload does not throw when the copy fails.
  std::filesystem::copy(CommittedSkinFolder() + L"\\images", m_dir / L"images",
                        std::filesystem::copy_options::recursive, ignored);
  Toolkit::CPaintManagerUI::SetResourcePath(m_dir.path());
}

void TestSkin::AddLayout(const std::wstring& name, const std::string& xml) {
  // Binary mode writes the bytes unchanged, without line-end translation.
  std::ofstream out(std::filesystem::path(m_dir / name), std::ios::binary);
  out << xml;
}
