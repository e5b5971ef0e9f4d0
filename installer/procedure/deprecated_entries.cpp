#include "procedure/deprecated_entries.h"

#include <windows.h>

#include "app/app.h"
#include "files/canonical_path.h"
#include "base/command_path.h"
#include "base/log.h"
#include "base/path_util.h"
#include "registry/registry_records.h"
#include "registry/registry_util.h"
#include "base/string_util.h"

namespace InstallUtils {
namespace {

using Utils::kDeprecatedAutoRunValue;
using Utils::kDeprecatedUninstallKey;
using Utils::kRunKey;

// The product key of the over-sea edition, whose start-up value is up to date.
constexpr wchar_t kOverseaProductInfoKey[] = L"Tavik";

// Compared in canonical form: the same folder may be named differently.
bool SameDirectory(const std::wstring& a, const std::wstring& b) {
  return Utils::IsSamePath(Utils::GetDirectory(a), Utils::GetDirectory(b));
}

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

void CleanDeprecatedUninstallInfo(const std::wstring& newUninstallerPath) {
  const std::wstring target = Utils::ExtractCommandPath(
      Utils::RegReadString(HKEY_CURRENT_USER, kDeprecatedUninstallKey, L"UninstallString", L""));
  if (target.empty() || !SameDirectory(target, newUninstallerPath)) {
    LogInfo(L"InstallUtils::CleanDeprecatedUninstallInfo::Do Nothing");
    return;
  }
  Utils::RegRemoveKey(HKEY_CURRENT_USER, kDeprecatedUninstallKey);
  LogInfo(L"InstallUtils::CleanDeprecatedUninstallInfo::Remove deprecated uninstall info, Tavik "
          L"uninstall-regpath referred to this installer's uninstall-regpath");
}

void CleanDeprecatedStartItem(const std::wstring& newLauncherPath) {
  const std::wstring target =
      Utils::ExtractCommandPath(Utils::RegReadString(HKEY_CURRENT_USER, kRunKey, kDeprecatedAutoRunValue, L""));
  if (target.empty()) return;
  LogInfo(L"InstallUtils::CleanDeprecatedStartItem Found startup item {Tavik} = \"%s\", "
          L"agentExePath: \"%s\"",
          target.c_str(), newLauncherPath.c_str());
  if (!SameDirectory(target, newLauncherPath)) return;
  LogInfo(L"InstallUtils::CleanDeprecatedStartItem Found startup item matched agent exe");

  const CProductConfig& config = g_app->GetConfig();
  if (FileExists(target)) {
    if (_wcsicmp(config.m_productInfoKey.c_str(), kOverseaProductInfoKey) == 0) {
      LogInfo(L"InstallUtils::CleanDeprecatedStartItem StartItem valid and up-to-date, do nothing");
      return;
    }
    LogInfo(L"InstallUtils::CleanDeprecatedStartItem m_appUserModelId {%s} is not over-sea "
            L"{Tavik}, try to reWrite",
            config.m_productInfoKey.c_str());
  } else {
    LogInfo(L"InstallUtils::CleanDeprecatedStartItem Target file %s not exist, try to reWrite",
            target.c_str());
  }
  LogInfo(L"InstallUtils::CleanDeprecatedStartItem::modify RemoveDeprecatedStartItem and add auto "
          L"run item %s",
          config.m_autolaunchKey.c_str());
  Utils::RegRemoveValue(HKEY_CURRENT_USER, kRunKey, kDeprecatedAutoRunValue);
  Utils::SetAutoRun(config.m_autolaunchKey, L"\"" + newLauncherPath + L"\"");
}

}  // namespace InstallUtils
