/*
 * Puts wide strings in front of the Parsing functions: arguments are converted to its text type,
 * the rules run there, and results come back through ToWide. Filling a configuration and checking
 * its folder and file names are separate steps. A true result from FillProductConfig therefore
 * does not say that the names are single path components; FindInvalidConfigName answers that.
 */
#include "config/product_config.h"

#include "base/parsing_bridge.h"
#include "parsing/product_config_reader.h"

namespace Utils {
namespace {

// Texts become wide strings; numbers and the UTF-8 version stay as they are.
struct Converted {
  std::wstring operator()(const Parsing::Text& text) const { return ToWide(text); }
  const std::string& operator()(const std::string& utf8) const { return utf8; }
  int operator()(int number) const { return number; }
};

}  // namespace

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
  // The reset also happens after a failed read, so a reused config keeps nothing from an earlier
  // fill.
  config = CProductConfig();
  Parsing::ConvertProductConfig(text, config, Converted());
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
      // Written only on a hit; when every name passes, the caller's value stays as it was.
      value = entry.name;
      return entry.key;
    }
  }
  return std::wstring();
}

}  // namespace Utils
