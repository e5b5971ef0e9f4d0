// The product values read from the embedded configuration document, and the
// rules that derive names from it.
#pragma once

#include <cJSON.h>

#include <string>

#include "parsing/product_config_reader.h"

// Built-in edition name; the edition suffix is derived from it.
constexpr wchar_t kEditionName[] = L"Qorvane3.0";

// The product's values in wide strings, as the programs use them.
struct CProductConfig : Parsing::ProductConfigValues<std::wstring> {};

namespace Utils {

constexpr int kDefaultRequiredDiskSpaceMb = Parsing::kDefaultRequiredDiskSpaceMb;
constexpr int kMaxRequiredDiskSpaceMb = Parsing::kMaxRequiredDiskSpaceMb;

// The product configuration is read by Parsing::ReadProductConfig; these are
// its functions on wide text.

// The part of an edition name "Tavik...-x" from its first '-' (empty for
// "-oversea..." and for names of other products).
std::wstring ComputeEditionSuffix(const std::wstring& editionName);

// The data-directory name used when the document names none; looks at the
// English name, the version and the customer-edition code of config.
std::wstring GetDefaultDataDirName(const CProductConfig& config);

// Fills config from the parsed document for the given edition name. False when
// product_name is not an object, its English name is empty, or a required
// value ends up empty.
bool FillProductConfig(const cJSON* document, const std::wstring& editionName,
                       CProductConfig& config);

// The configuration's key of the first folder or file name of config that is
// not exactly one path component (Utils::IsSinglePathComponent), checked in
// the order version_dir_name, data_dir_name, old_data_dir_name,
// install_dir_name, exe_file_name; value receives that name. Empty when all
// are sound. These names are joined to the user's folders and the install
// root, whose files the programs create and delete.
std::wstring FindInvalidConfigName(const CProductConfig& config, std::wstring& value);

}  // namespace Utils
