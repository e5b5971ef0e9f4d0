// Reading the product configuration document: the product's names, keys,
// folders and limits, with the rules that derive the missing ones.
#pragma once

#include <cJSON.h>

#include <string>
#include <tuple>

#include "parsing/text.h"

namespace Parsing {

constexpr int kDefaultRequiredDiskSpaceMb = 2048;
constexpr int kMaxRequiredDiskSpaceMb = 10000;

// The product's values, in the string type of the code that holds them: the
// parsing core's Text here, the programs' wide strings in CProductConfig.
template <typename String>
struct ProductConfigValues {
  String m_installDirName;
  String m_dataDirName;
  String m_oldDataDirName;
  String m_exeFileName;
  String m_versionFileName;
  String m_productVersion;
  std::string m_productVersionUtf8;
  String m_versionDirName;
  String m_productNameCn;
  String m_productNameJp;
  String m_productNameEn;
  String m_companyName;
  String m_configLanguage;
  String m_autolaunchKey;
  String m_uninstallKey;
  String m_productInfoKey;
  int m_requiredDiskSpaceMb = 0;  // within [kDefault..., kMax...]
  String m_kaCode;
  String m_editionSuffix;
  int m_installSizeKb = 0;

  // Every member in the order above, for code that treats them all alike.
  template <typename Self>
  static auto MembersOf(Self& self) {
    return std::tie(self.m_installDirName, self.m_dataDirName, self.m_oldDataDirName,
                    self.m_exeFileName, self.m_versionFileName, self.m_productVersion,
                    self.m_productVersionUtf8, self.m_versionDirName, self.m_productNameCn,
                    self.m_productNameJp, self.m_productNameEn, self.m_companyName,
                    self.m_configLanguage, self.m_autolaunchKey, self.m_uninstallKey,
                    self.m_productInfoKey, self.m_requiredDiskSpaceMb, self.m_kaCode,
                    self.m_editionSuffix, self.m_installSizeKb);
  }
};

using ProductConfigText = ProductConfigValues<Text>;

// Sets every member of to from the same member of from, through convert
// (called with each member of from: a string of the source type, the UTF-8
// version or a number).
template <typename To, typename From, typename Convert>
void ConvertProductConfig(const ProductConfigValues<From>& from, ProductConfigValues<To>& to,
                          Convert convert) {
  std::apply(
      [&](auto&... target) {
        std::apply([&](const auto&... source) { ((target = convert(source)), ...); },
                   ProductConfigValues<From>::MembersOf(from));
      },
      ProductConfigValues<To>::MembersOf(to));
}

// The part of an edition name "Tavik...-x" from its first '-' (empty for
// "-oversea..." and for names of other products; "tavik" and "-oversea" are
// matched regardless of A-Z case).
Text ComputeEditionSuffix(TextView editionName);

// The data-directory name used when the document names none, from the
// English product name, the product version and the customer-edition code.
Text DefaultDataDirName(TextView productNameEn, TextView productVersion, TextView kaCode);

// Fills config from the parsed document for the given edition name. False when
// product_name is not an object, its English name is empty, or a required
// value ends up empty.
bool ReadProductConfig(const cJSON* document, TextView editionName, ProductConfigText& config);

}  // namespace Parsing
