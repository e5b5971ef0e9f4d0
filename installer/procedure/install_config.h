// The choices an install is made with.
#pragma once

#include <string>

struct CInstallConfig {
  bool m_createStartMenuShortcut = true;
  bool m_createDesktopShortcut = true;
  bool m_addUninstallEntry = true;
  bool m_autoRun = true;
  // Install root; empty lets the procedure find it.
  std::wstring m_installDir;
  // Reuse the version directory named after the product version that an
  // earlier run already filled, instead of extracting the payload.
  bool m_useUnzippedDir = false;
};
