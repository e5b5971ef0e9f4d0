// The product configuration document: the values every program derives from
// it, and the install window's per-control settings.
#include <string>

#include "parsing/json_util.h"
#include "parsing/product_config_reader.h"
#include "parsing/ui_documents.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

namespace {

// The edition reaches the reader separately from the document, so one input is tried with all of
// these. They differ in letter case, and the last ends right at its hyphen.
const char16_t* const kEditions[] = {u"Qorvane3.0", u"Tavik-ka-x", u"TAVIK-Oversea-1", u"tavik-"};

// When the reader reports false, nothing is required of config, so a rejected document passes
// here.
void CheckConfig(const cJSON* document, const Parsing::ProductConfigText& config, bool filled) {
  if (!filled) return;
  // The default is also the floor: a document can raise the required space up to the maximum but
  // never lower it.
  FUZZ_CHECK(config.m_requiredDiskSpaceMb >= Parsing::kDefaultRequiredDiskSpaceMb);
  FUZZ_CHECK(config.m_requiredDiskSpaceMb <= Parsing::kMaxRequiredDiskSpaceMb);
  FUZZ_CHECK(!config.m_productNameEn.empty() && !config.m_productNameCn.empty() &&
             !config.m_productNameJp.empty() && !config.m_installDirName.empty() &&
             !config.m_dataDirName.empty() && !config.m_oldDataDirName.empty() &&
             !config.m_versionDirName.empty() && !config.m_productVersion.empty());
  FUZZ_CHECK(Parsing::EndsWith(config.m_exeFileName, u".exe"));
  FUZZ_CHECK(Parsing::EndsWith(config.m_productNameEn, config.m_editionSuffix));
  FUZZ_CHECK(config.m_versionFileName == u"tavik.ini");
  // Unlike the disk space, this size has no range check; a missing member must give 0.
  FUZZ_CHECK(config.m_installSizeKb == Parsing::GetJsonIntMember(document, "install_size_kb", 0));
}

// An empty map passes, but a control without attributes must not be listed. Attribute values are
// not checked.
void CheckSettings(const Parsing::UISettingsText& settings) {
  for (const auto& [control, attributes] : settings) {
    FUZZ_CHECK(!control.empty());
    FUZZ_CHECK(!attributes.empty());
    for (const auto& attribute : attributes) FUZZ_CHECK(!attribute.first.empty());
  }
}

}  // namespace

TAVIK_FUZZ_TARGET(product_config) {
  const Parsing::JsonPtr document = Parsing::ParseJson(FuzzInput::AsBytes(data, size));
  for (const char16_t* edition : kEditions) {
    // A fresh config per edition keeps values from the previous round from satisfying the checks.
    Parsing::ProductConfigText config;
    const bool filled = Parsing::ReadProductConfig(document.get(), edition, config);
    CheckConfig(document.get(), config, filled);
  }
  CheckSettings(Parsing::ReadUISettings(document.get()));
  return 0;
}
