// The launcher's repair of task-bar pins: a pin keeps pointing at the
// executable it was made for, so after a version directory or executable is
// renamed it would start nothing, or start the application without the
// product's identifier (which splits its task-bar button from the pin).
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "base/unique_resource.h"
#include "files/known_folders.h"
#include "launcher_app.h"
#include "shell/shortcut_file.h"
#include "shell/shortcut_finder.h"

namespace {

constexpr wchar_t kPinnedTaskBarFolder[] =
    L"Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar";

bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return _wcsicmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

void CLauncherApp::UpdateDeprecatedPinnedTaskBar() {
  const std::wstring folder = Utils::GetAppDataPath(kPinnedTaskBarFolder);
  // Reading and updating shortcuts needs COM, and entering COM loads the
  // window libraries while the application is starting: only a folder with
  // shortcuts in it pays for that.
  if (!Utils::HasShortcutEntries(folder)) return;
  const Utils::ComApartment com;
  std::vector<CShortcutInfo> pinned;
  Utils::EnumShortcuts(
      folder,
      [this](const CShortcutInfo& info, bool* match, bool*) {
        *match = Utils::StartsWith(info.m_targetPath, m_installDir);
      },
      &pinned);
  if (!pinned.empty() && m_appUserModelId.empty()) {
    m_appUserModelId = L"com.electron." + m_config.m_productInfoKey;
  }
  for (const CShortcutInfo& link : pinned) {
    LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut, lnkpath = %s, exePath = %s",
            link.m_lnkPath.c_str(), link.m_targetPath.c_str());
    bool redirect = false;
    if (!Utils::PathExists(link.m_targetPath)) {
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut exeFile not exist, try to "
              L"redirect");
      redirect = true;
    } else {
      const std::wstring name = Utils::GetFileName(link.m_targetPath, true);
      if (EqualsNoCase(name, L"Tavik.exe") || EqualsNoCase(name, m_config.m_exeFileName)) {
        LogInfo(L"UpdateDeprecatedPinnedTaskBar:: lnk name {%s} match products{Tavik.exe, %s}, "
                L"continue_check",
                name.c_str(), m_config.m_exeFileName.c_str());
        if (!EqualsNoCase(link.m_targetPath, m_mainExePath)) {
          LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut exeFile not up-to-date, now "
                  L"exe is %s, latest exe is %s, try to redirect",
                  link.m_targetPath.c_str(), m_mainExePath.c_str());
          redirect = true;
        } else if (!EqualsNoCase(link.m_appId, m_appUserModelId)) {
          LogInfo(L"UpdateDeprecatedPinnedTaskBar:: Matched shortcut Appid not valid, now is "
                  L"\"%s\", should be \"%s\", try to redirect",
                  link.m_appId.c_str(), m_appUserModelId.c_str());
          redirect = true;
        }
      }
    }
    if (redirect) {
      // Empty arguments leave the pin's own arguments as they are.
      Utils::UpdateShortcut(link.m_lnkPath, m_mainExePath, L"", m_mainExeDir, m_mainExePath, 0,
                            m_appUserModelId);
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: PinnedTaskBar Lnked_exe redirect => %s",
              m_mainExePath.c_str());
    } else {
      LogInfo(L"UpdateDeprecatedPinnedTaskBar:: PinnedTaskBar Lnked_exe is still valid and "
              L"up-to-date, do nothing");
    }
  }
}
