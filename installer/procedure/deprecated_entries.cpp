/*
 * Removes the deprecated uninstall key when its command points into the new uninstaller's folder,
 * and hands the start-up value to the shared Utils::CleanDeprecatedStartItem together with this
 * installer's own texts.
 */
#include "procedure/deprecated_entries.h"

#include <windows.h>

#include "base/command_path.h"
#include "base/log.h"
#include "base/path_util.h"
#include "files/canonical_path.h"
#include "install/start_item_cleanup.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"

namespace InstallUtils {
namespace {

using Utils::kDeprecatedUninstallKey;

// Compared in canonical form: the same folder may be named differently.
bool SameDirectory(const std::wstring& a, const std::wstring& b) {
  return Utils::IsSamePath(Utils::GetDirectory(a), Utils::GetDirectory(b));
}

}  // namespace

void CleanDeprecatedUninstallInfo(const std::wstring& newUninstallerPath) {
  // UninstallString is a command line, so the program path is taken out of it before folders are
  // compared.
  const std::wstring target = Utils::ExtractCommandPath(
      Utils::RegReadString(HKEY_CURRENT_USER, kDeprecatedUninstallKey, L"UninstallString", L""));
  // An empty target gives nothing to compare, and one in another folder may belong to an
  // installation that still needs the key.
  if (target.empty() || !SameDirectory(target, newUninstallerPath)) {
    LogInfo(L"InstallUtils::CleanDeprecatedUninstallInfo::Do Nothing");
    return;
  }
  Utils::RegRemoveKey(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  LogInfo(L"InstallUtils::CleanDeprecatedUninstallInfo::Remove deprecated uninstall info, Tavik "
          L"uninstall-regpath referred to this installer's uninstall-regpath");
}

void CleanDeprecatedStartItem(const std::wstring& newLauncherPath, const CProductConfig& config) {
  Utils::CleanDeprecatedStartItem(newLauncherPath, config,
                                  {L"InstallUtils::CleanDeprecatedStartItem", L"agentExePath",
                                   L"agent exe"});
}

}  // namespace InstallUtils
