/*
 * Turns a parsed JSON document and an edition name into a filled set of product values. The
 * edition's suffix comes first, then the suffixed English name, which stands in for most missing
 * names and keys. The default data directory is derived last, from that name, the version and the
 * customer code, so the order of the steps matters. Absent optional members get defaults; a
 * missing English name ends the read early.
 */
#include "parsing/product_config_reader.h"

#include "parsing/json_util.h"
#include "parsing/path_names.h"
#include "parsing/version_text.h"

namespace Parsing {
namespace {

// A string member as text; empty when missing or not a string.
Text ReadText(const cJSON* object, const char* name) {
  const char* value = GetJsonStringMember(object, name);
  return value ? Utf8ToText(value) : Text();
}

// value + suffix, or the fallback when the value is missing or empty.
Text WithSuffixOr(const Text& value, const Text& suffix, const Text& fallback) {
  // The fallback is used as given: callers pass a name that already carries the suffix, so it is
  // not added twice.
  return value.empty() ? fallback : value + suffix;
}

// The last component of path without its extension (trailing separators
// ignored); a path of separators only is returned as it is.
Text FileStem(const Text& path) {
  size_t end = path.size();
  while (end > 0 && IsPathSeparator(path[end - 1])) --end;
  if (end == 0) return path;
  size_t begin = end;
  while (begin > 0 && !IsPathSeparator(path[begin - 1])) --begin;
  Text name = path.substr(begin, end - begin);
  // Only the last extension goes: "bin\app.v2.exe" gives "app.v2", and a name without a dot stays
  // whole.
  const size_t dot = name.rfind(u'.');
  if (dot != Text::npos) name.erase(dot);
  return name;
}

}  // namespace

Text ComputeEditionSuffix(TextView editionName) {
  if (!StartsWith(AsciiLower(editionName), u"tavik")) return Text();
  const size_t dash = editionName.find(u'-');
  if (dash == TextView::npos) return Text();
  // Cut from the original spelling, so the suffix keeps its letter case: "TAVIK-Pro-X" gives
  // "-Pro-X".
  Text suffix(editionName.substr(dash));
  if (StartsWith(AsciiLower(suffix), u"-oversea")) return Text();
  return suffix;
}

Text DefaultDataDirName(TextView productNameEn, TextView productVersion, TextView kaCode) {
  if (StartsWith(productNameEn, u"Tavik")) {
    if (kaCode.empty()) {
      return IsBetaVersion(productVersion) ? u"Tavik-oversea" : u"Tavik-Suite";
    }
    return u"Tavik-Suite-ka-" + Text(kaCode);
  }
  return kaCode.empty() ? Text(u"Tavik") : u"Tavik-ka-" + Text(kaCode);
}

bool ReadProductConfig(const cJSON* document, TextView editionName, ProductConfigText& config) {
  // Clears results of an earlier read. editionName must not view a string inside config, since
  // this assignment replaces them.
  config = ProductConfigText();
  config.m_editionSuffix = ComputeEditionSuffix(editionName);
  const Text& suffix = config.m_editionSuffix;

  // A null document also ends here, because cJSON returns null for it and null is not an object.
  const cJSON* names = cJSON_GetObjectItem(document, "product_name");
  if (!cJSON_IsObject(names)) return false;
  const Text english = ReadText(names, "en");
  if (english.empty()) return false;
  config.m_productNameEn = english + suffix;
  const Text& name = config.m_productNameEn;
  config.m_productNameCn = WithSuffixOr(ReadText(names, "cn"), suffix, name);
  config.m_productNameJp = WithSuffixOr(ReadText(names, "jp"), suffix, name);

  config.m_autolaunchKey = WithSuffixOr(ReadText(document, "autolaunch_key"), suffix, name);
  config.m_uninstallKey = WithSuffixOr(ReadText(document, "uninstall_key"), suffix, name);
  config.m_productInfoKey = WithSuffixOr(ReadText(document, "product_info_key"), suffix, name);

  const Text exe = ReadText(document, "exe_file_name");
  // With suffix "-Pro", "bin\app.exe" becomes "app-Pro.exe"; any folder in the configured value is
  // dropped.
  config.m_exeFileName = exe.empty() ? name + u".exe" : FileStem(exe) + suffix + u".exe";
  config.m_versionFileName = u"tavik.ini";

  const char* version = GetJsonStringMember(document, "product_version");
  config.m_productVersionUtf8 = (version && *version) ? version : "1.0.0";
  config.m_productVersion = Utf8ToText(config.m_productVersionUtf8);

  const Text versionDir = ReadText(document, "version_dir_name");
  config.m_versionDirName = versionDir.empty() ? Text(u"app") : versionDir;
  config.m_installDirName = WithSuffixOr(ReadText(document, "install_dir_name"), suffix, name);

  const int diskSpace =
      GetJsonIntMember(document, "required_disk_space_mb", kDefaultRequiredDiskSpaceMb);
  // A value out of range is replaced by the default, not clamped: 20000 gives 2048, not 10000.
  config.m_requiredDiskSpaceMb =
      (diskSpace < kDefaultRequiredDiskSpaceMb || diskSpace > kMaxRequiredDiskSpaceMb)
          ? kDefaultRequiredDiskSpaceMb
          : diskSpace;

  config.m_companyName = ReadText(document, "company_name");
  config.m_configLanguage = ReadText(document, "language");
  config.m_kaCode = ReadText(document, "ka_code");

  const Text dataDir = ReadText(document, "data_dir_name");
  // Needs the name, version and customer code set above.
  const Text defaultDataDir =
      DefaultDataDirName(config.m_productNameEn, config.m_productVersion, config.m_kaCode);
  config.m_dataDirName = dataDir.empty() ? defaultDataDir : dataDir;
  const Text oldDataDir = ReadText(document, "old_data_dir_name");
  // Falls back to the derived default, even when data_dir_name names another directory.
  config.m_oldDataDirName = oldDataDir.empty() ? defaultDataDir : oldDataDir;

  config.m_installSizeKb = GetJsonIntMember(document, "install_size_kb", 0);

  // On false, config keeps what was filled so far.
  return !config.m_exeFileName.empty() && !config.m_productVersion.empty() &&
         !config.m_installDirName.empty() && !config.m_productNameEn.empty() &&
         !config.m_productNameCn.empty() && !config.m_productNameJp.empty() &&
         !config.m_dataDirName.empty();
}

}  // namespace Parsing
