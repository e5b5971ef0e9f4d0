// CInstallApp::_InitUISkin: the one-time preparation of the window toolkit for
// the process (DPI awareness, a forced DPI or scale, the skin source).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "app/resource_util.h"
#include "base/format.h"
#include "base/log.h"
#include "dpi.h"
#include "install_app.h"
#include "log_sink.h"
#include "paint_manager.h"
#include "ui_options.h"

namespace {

// The toolkit's reports go to the program's log.
void LogToolkitReport(Toolkit::LogLevel level, const wchar_t* text) {
  if (level == Toolkit::LogLevel::Error) {
    LogError(L"%s", text);
  } else {
    LogWarn(L"%s", text);
  }
}

}  // namespace

bool CInstallApp::_InitUISkin() {
  LogInfo(L"CInstallApp::_InitUISkin");
  const HMODULE module = ::GetModuleHandleW(nullptr);
  Toolkit::CPaintManagerUI::SetInstance(module);
  Toolkit::SetLogHandler(&LogToolkitReport);

  if (!InstallUI::IsDpiAwareOff(GetOption(L"dpiaware"))) {
    const bool aware = Toolkit::CDPI::SetDPIAwareness(Toolkit::CDPI::GetAwareness());
    LogInfo(L"CInstallApp::_InitUISkin, SetDPIAwareness=%d, error=%d", aware ? 1 : 0,
            static_cast<int>(::GetLastError()));
  }
  if (HasOption(L"dpi")) {
    const int dpi = _wtoi(GetOption(L"dpi").c_str());
    LogInfo(L"CInstallApp::_InitUISkin, dpi=%d", dpi);
    Toolkit::CDPI::SetAllDPI(dpi);
  }
  if (HasOption(L"scale")) {
    const int scale = _wtoi(GetOption(L"scale").c_str());
    if (scale >= 1 && scale <= 999) {
      LogInfo(L"CInstallApp::_InitUISkin, scale=%d", scale);
      Toolkit::CDPI::SetAllScale(scale);
    }
  }

  if (HasOption(L"skin_dir")) {
    // The instance directory already ends with '\'; the doubled separator is
    // harmless.
    Toolkit::CPaintManagerUI::SetResourcePath(
        Toolkit::CPaintManagerUI::GetInstancePath() +
        Utils::FormatString(L"\\%s_installer_skin", m_config.m_productNameEn.c_str()));
    return true;
  }
  // The toolkit reads the archive for the rest of the process.
  static std::string s_skinArchive;
  std::string bytes;
  if (Utils::LoadResourceToString(module, kSkinResourceId, L"BIN", bytes, false) <= 0) {
    LogError(L"CInstallWindow::_InitUISkin, load skin zip failed, error=%d",
             static_cast<int>(::GetLastError()));
    return false;
  }
  s_skinArchive.swap(bytes);
  Toolkit::CPaintManagerUI::SetResourceZip(s_skinArchive.data(), s_skinArchive.size());
  return true;
}
