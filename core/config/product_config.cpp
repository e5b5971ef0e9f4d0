#include "config/product_config.h"

#include "parsing/product_config_reader.h"
#include "base/parsing_bridge.h"

namespace Utils {

std::wstring ComputeEditionSuffix(const std::wstring& editionName) {
  return ToWide(Parsing::ComputeEditionSuffix(ToText(editionName)));
}

std::wstring GetDefaultDataDirName(const CProductConfig& config) {
  return ToWide(Parsing::DefaultDataDirName(ToText(config.m_productNameEn),
                                            ToText(config.m_productVersion),
                                            ToText(config.m_kaCode)));
}

bool FillProductConfig(const cJSON* document, const std::wstring& editionName,
                       CProductConfig& config) {
  Parsing::ProductConfigText text;
  const bool filled = Parsing::ReadProductConfig(document, ToText(editionName), text);
  config = CProductConfig();
  config.m_installDirName = ToWide(text.installDirName);
  config.m_dataDirName = ToWide(text.dataDirName);
  config.m_oldDataDirName = ToWide(text.oldDataDirName);
  config.m_exeFileName = ToWide(text.exeFileName);
  config.m_versionFileName = ToWide(text.versionFileName);
  config.m_productVersion = ToWide(text.productVersion);
  config.m_productVersionUtf8 = text.productVersionUtf8;
  config.m_versionDirName = ToWide(text.versionDirName);
  config.m_productNameCn = ToWide(text.productNameCn);
  config.m_productNameJp = ToWide(text.productNameJp);
  config.m_productNameEn = ToWide(text.productNameEn);
  config.m_companyName = ToWide(text.companyName);
  config.m_configLanguage = ToWide(text.configLanguage);
  config.m_autolaunchKey = ToWide(text.autolaunchKey);
  config.m_uninstallKey = ToWide(text.uninstallKey);
  config.m_productInfoKey = ToWide(text.productInfoKey);
  config.m_requiredDiskSpaceMb = text.requiredDiskSpaceMb;
  config.m_kaCode = ToWide(text.kaCode);
  config.m_editionSuffix = ToWide(text.editionSuffix);
  config.m_installSizeKb = text.installSizeKb;
  return filled;
}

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
