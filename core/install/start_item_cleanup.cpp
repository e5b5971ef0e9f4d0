#include "install/start_item_cleanup.h"

#include <windows.h>

#include <cwchar>

#include "base/command_path.h"
#include "base/log.h"
#include "base/path_util.h"
#include "files/canonical_path.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"

namespace Utils {
namespace {

// The product key of the over-sea edition, whose start-up value is up to date.
constexpr wchar_t kOverseaProductInfoKey[] = L"Tavik";

}  // namespace

void CleanDeprecatedStartItem(const std::wstring& exePath, const CProductConfig& config,
                              const StartItemLogNames& names) {
  const std::wstring target = Utils::ExtractCommandPath(
      RegReadString(HKEY_CURRENT_USER, kRunKey, kDeprecatedAutoRunValue, L""));
  if (target.empty()) return;
  LogInfo(L"%s Found startup item {Tavik} = \"%s\", %s: \"%s\"", names.step, target.c_str(),
          names.exePathName, exePath.c_str());
  // Compared in canonical form: the same folder may be named differently. An
  // entry of another installation is left to that installation.
  if (!IsSamePath(GetDirectory(target), GetDirectory(exePath))) return;
  LogInfo(L"%s Found startup item matched %s", names.step, names.exeKind);

  if (PathExists(target)) {
    if (_wcsicmp(config.m_productInfoKey.c_str(), kOverseaProductInfoKey) == 0) {
      // Both programs write this line in the installer's words.
      LogInfo(L"InstallUtils::CleanDeprecatedStartItem StartItem valid and up-to-date, do nothing");
      return;
    }
    LogInfo(L"%s m_appUserModelId {%s} is not over-sea {Tavik}, try to reWrite", names.step,
            config.m_productInfoKey.c_str());
  } else {
    LogInfo(L"%s Target file %s not exist, try to reWrite", names.step, target.c_str());
  }
  LogInfo(L"%s::modify RemoveDeprecatedStartItem and add auto run item %s", names.step,
          config.m_autolaunchKey.c_str());
  RegRemoveValue(HKEY_CURRENT_USER, kRunKey, kDeprecatedAutoRunValue);
  SetAutoRun(config.m_autolaunchKey, L"\"" + exePath + L"\"");
}

}  // namespace Utils
