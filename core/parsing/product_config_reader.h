// Reading the product configuration document: the product's names, keys,
// folders and limits, with the rules that derive the missing ones.
#pragma once

#include <cJSON.h>

#include <string>

#include "parsing/text.h"

namespace Parsing {

constexpr int kDefaultRequiredDiskSpaceMb = 2048;
constexpr int kMaxRequiredDiskSpaceMb = 10000;

struct ProductConfigText {
  Text installDirName;
  Text dataDirName;
  Text oldDataDirName;
  Text exeFileName;
  Text versionFileName;
  Text productVersion;
  std::string productVersionUtf8;
  Text versionDirName;
  Text productNameCn;
  Text productNameJp;
  Text productNameEn;
  Text companyName;
  Text configLanguage;
  Text autolaunchKey;
  Text uninstallKey;
  Text productInfoKey;
  int requiredDiskSpaceMb = 0;  // within [kDefault..., kMax...]
  Text kaCode;
  Text editionSuffix;
  int installSizeKb = 0;
};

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
