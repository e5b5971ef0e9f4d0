// A skin folder for one test: layouts written by the test, plus the committed
// test images under "images/". It becomes the process's skin source.
#pragma once

#include <string>

#include "scoped_temp_dir.h"

class TestSkin {
 public:
  TestSkin();
  // Writes a UTF-8 layout file into the skin.
  void AddLayout(const std::wstring& name, const std::string& xml);
  const std::wstring& folder() const { return m_dir.path(); }

 private:
  ScopedTempDir m_dir;
};

// The committed test skin (layouts and images) in the source tree.
std::wstring CommittedSkinFolder();
