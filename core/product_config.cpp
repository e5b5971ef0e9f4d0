/*
 * Turns a parsed JSON document and an edition name into the product's names, registry keys,
 * version and directory names. FillProductConfig works out the edition suffix first, then the
 * English name, which stands in for most missing names, and the data directories last, because
 * their default is built from fields set before. FindInvalidConfigName is a separate check on a
 * filled config: filling tests that names are present, not that they are usable as path
 * components.
 */
#include "product_config.h"

#include "json_util.h"
#include "path_names.h"
#include "path_util.h"
#include "string_util.h"

namespace Utils {
namespace {

// A string member converted to wide; empty when missing or not a string.
std::wstring ReadText(const cJSON* object, const char* name) {
  const char* value = GetJsonStringMember(object, name);
  return value ? Utf8ToWide(value) : std::wstring();
}

// value + suffix, or the fallback when the value is missing or empty.
std::wstring WithSuffixOr(const std::wstring& value, const std::wstring& suffix,
                          const std::wstring& fallback) {
  return value.empty() ? fallback : value + suffix;
}

}  // namespace

// The suffix runs from the first dash to the end and keeps its case: "Tavik-Pro-X" gives "-Pro-X".
// Names that do not start with "tavik" in any case, have no dash, or go on with "-oversea" give an
// empty suffix.
std::wstring ComputeEditionSuffix(const std::wstring& editionName) {
  if (!StartsWith(ToLower(editionName), L"tavik")) return std::wstring();
  const size_t dash = editionName.find(L'-');
  if (dash == std::wstring::npos) return std::wstring();
  std::wstring suffix = editionName.substr(dash);
  if (StartsWith(ToLower(suffix), L"-oversea")) return std::wstring();
  return suffix;
}

// Reads m_productNameEn, m_kaCode and m_productVersion, so these must be set before the call. A ka
// code outranks the beta test: with code "abc" a Tavik product gets "Tavik-Suite-ka-abc" even when
// its version contains "-beta".
std::wstring GetDefaultDataDirName(const CProductConfig& config) {
  const bool tavikProduct = StartsWith(config.m_productNameEn, L"Tavik");
  if (tavikProduct) {
    if (config.m_kaCode.empty()) {
      return ToLower(config.m_productVersion).find(L"-beta") != std::wstring::npos
                 ? L"Tavik-oversea"
                 : L"Tavik-Suite";
    }
    return L"Tavik-Suite-ka-" + config.m_kaCode;
  }
  return config.m_kaCode.empty() ? std::wstring(L"Tavik") : L"Tavik-ka-" + config.m_kaCode;
}

bool FillProductConfig(const cJSON* document, const std::wstring& editionName,
                       CProductConfig& config) {
  // Clears values of an earlier fill, so a return of false further down cannot leave them mixed
  // with new ones.
  config = CProductConfig();
  config.m_editionSuffix = ComputeEditionSuffix(editionName);
  const std::wstring& suffix = config.m_editionSuffix;

  const cJSON* names = cJSON_GetObjectItem(document, "product_name");
  if (!cJSON_IsObject(names)) return false;
  const std::wstring english = ReadText(names, "en");
  if (english.empty()) return false;
  config.m_productNameEn = english + suffix;
  // Already carries the suffix, so as a fallback it is used unchanged. With "Tavik" and "-Pro", a
  // missing "cn" becomes "Tavik-Pro", while a "cn" of "Abc" becomes "Abc-Pro".
  const std::wstring& name = config.m_productNameEn;
  config.m_productNameCn = WithSuffixOr(ReadText(names, "cn"), suffix, name);
  config.m_productNameJp = WithSuffixOr(ReadText(names, "jp"), suffix, name);

  config.m_autolaunchKey = WithSuffixOr(ReadText(document, "autolaunch_key"), suffix, name);
  config.m_uninstallKey = WithSuffixOr(ReadText(document, "uninstall_key"), suffix, name);
  config.m_productInfoKey = WithSuffixOr(ReadText(document, "product_info_key"), suffix, name);

  const std::wstring exe = ReadText(document, "exe_file_name");
  config.m_exeFileName = exe.empty() ? name + L".exe" : GetFileName(exe, false) + suffix + L".exe";
  config.m_versionFileName = L"tavik.ini";

  const char* version = GetJsonStringMember(document, "product_version");
  config.m_productVersionUtf8 = (version && *version) ? version : "1.0.0";
  config.m_productVersion = Utf8ToWide(config.m_productVersionUtf8);

  const std::wstring versionDir = ReadText(document, "version_dir_name");
  config.m_versionDirName = versionDir.empty() ? L"app" : versionDir;
  config.m_installDirName = WithSuffixOr(ReadText(document, "install_dir_name"), suffix, name);

  const int diskSpace =
      GetJsonIntMember(document, "required_disk_space_mb", kDefaultRequiredDiskSpaceMb);
  // An out-of-range size is replaced by the default, not clamped: a value above the maximum also
  // ends up at the default, which is the lower limit too.
  config.m_requiredDiskSpaceMb =
      (diskSpace < kDefaultRequiredDiskSpaceMb || diskSpace > kMaxRequiredDiskSpaceMb)
          ? kDefaultRequiredDiskSpaceMb
          : diskSpace;

  config.m_companyName = ReadText(document, "company_name");
  config.m_configLanguage = ReadText(document, "language");
  // Must be read before the data directory names below, whose default depends on it.
  config.m_kaCode = ReadText(document, "ka_code");

  const std::wstring dataDir = ReadText(document, "data_dir_name");
  // A configured directory name is taken as written, without the edition suffix.
  config.m_dataDirName = dataDir.empty() ? GetDefaultDataDirName(config) : dataDir;
  const std::wstring oldDataDir = ReadText(document, "old_data_dir_name");
  config.m_oldDataDirName = oldDataDir.empty() ? GetDefaultDataDirName(config) : oldDataDir;

  config.m_installSizeKb = GetJsonIntMember(document, "install_size_kb", 0);

  return !config.m_exeFileName.empty() && !config.m_productVersion.empty() &&
         !config.m_installDirName.empty() && !config.m_productNameEn.empty() &&
         !config.m_productNameCn.empty() && !config.m_productNameJp.empty() &&
         !config.m_dataDirName.empty();
}

// Returns the JSON key of the first name, in table order, that is not a single path component, and
// puts the name into value. When all pass, the result is empty and value keeps what it held.
std::wstring FindInvalidConfigName(const CProductConfig& config, std::wstring& value) {
  const struct {
    const wchar_t* key;
    const std::wstring& name;
  } names[] = {
      {L"version_dir_name", config.m_versionDirName},
      {L"data_dir_name", config.m_dataDirName},
      {L"old_data_dir_name", config.m_oldDataDirName},
      {L"install_dir_name", config.m_installDirName},
      {L"exe_file_name", config.m_exeFileName},
  };
  for (const auto& entry : names) {
    if (!IsSinglePathComponent(entry.name)) {
      value = entry.name;
      return entry.key;
    }
  }
  return std::wstring();
}

}  // namespace Utils
