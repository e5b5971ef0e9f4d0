/*
 * Feeds small JSON documents through the parser into a CProductConfig and checks the fields that
 * come out. The documents go through Fill, which parses the text and hands the result to
 * FillProductConfig together with an edition name. The tests follow the values from there:
 * defaults derived from the English product name, numbers read leniently, the executable name
 * rebuilt, the edition suffix appended. Checking that names can serve as path components is a
 * separate step, FindInvalidConfigName, which runs on a configuration already filled. The tests
 * share no state, since each fills configurations of its own.
 */
#include <gtest/gtest.h>

#include "base/parsing_bridge.h"
#include "config/product_config.h"

namespace {

// Fills a configuration from JSON text with the given edition name.
bool Fill(const char* json, CProductConfig& config, const wchar_t* edition = kEditionName) {
  Utils::JsonPtr document = Utils::ParseJson(json);
  if (!document) {
    // A bad fixture is recorded as a failure of its own. Returning false alone would let the tests
    // that expect filling to fail pass for the wrong reason.
    ADD_FAILURE() << "fixture is not JSON: " << json;
    return false;
  }
  return Utils::FillProductConfig(document.get(), edition, config);
}

TEST(ProductConfig, MinimalDocumentTakesEveryDefault) {
  CProductConfig c;
  // The English name is the one member a document must have. The other product names, the
  // executable, the registry keys and the install folder fall back to it.
  ASSERT_TRUE(Fill(R"({"product_name":{"en":"Qorvane3.0"}})", c));
  EXPECT_EQ(c.m_productNameEn, L"Qorvane3.0");
  EXPECT_EQ(c.m_productNameCn, L"Qorvane3.0");
  EXPECT_EQ(c.m_productNameJp, L"Qorvane3.0");
  EXPECT_EQ(c.m_exeFileName, L"Qorvane3.0.exe");
  EXPECT_EQ(c.m_autolaunchKey, L"Qorvane3.0");
  EXPECT_EQ(c.m_uninstallKey, L"Qorvane3.0");
  EXPECT_EQ(c.m_productInfoKey, L"Qorvane3.0");
  EXPECT_EQ(c.m_installDirName, L"Qorvane3.0");
  EXPECT_EQ(c.m_versionFileName, L"tavik.ini");
  EXPECT_EQ(c.m_productVersionUtf8, "1.0.0");
  EXPECT_EQ(c.m_productVersion, L"1.0.0");
  EXPECT_EQ(c.m_versionDirName, L"app");
  EXPECT_EQ(c.m_requiredDiskSpaceMb, 2048);
  EXPECT_EQ(c.m_installSizeKb, 0);
  EXPECT_EQ(c.m_companyName, L"");
  EXPECT_EQ(c.m_configLanguage, L"");
  EXPECT_EQ(c.m_kaCode, L"");
  EXPECT_EQ(c.m_editionSuffix, L"");
  // The data folder does not take the English name: for a product whose name does not begin with
  // "Tavik" it defaults to "Tavik", with a part added when ka_code is set.
  EXPECT_EQ(c.m_dataDirName, L"Tavik");
  EXPECT_EQ(c.m_oldDataDirName, L"Tavik");
}

TEST(ProductConfig, ShippedDocumentValues) {
  CProductConfig c;
  ASSERT_TRUE(Fill(R"({
    "product_name": {"en": "Qorvane3.0", "jp": "Qorvane3.0", "cn": "\u67ef3.0"},
    "exe_file_name": "Qorvane3.0.exe", "product_info_key": "Mirelo-qorvane",
    "uninstall_key": "Mirelo-qorvane", "autolaunch_key": "Mirelo-qorvane",
    "data_dir_name": "TavikShell-ka-qorvane", "old_data_dir_name": "Tavik-ka-qorvane",
    "ka_code": "qorvane", "install_dir_name": "Qorvane3.0", "language": "auto",
    "product_version": "4.9.5", "install_size_kb": "851948", "required_disk_space_mb": "2048",
    "company_name": "Orsendale Co., Ltd.", "homepage": "x"})", c));
  EXPECT_EQ(c.m_productNameCn, L"\u67ef" L"3.0");
  EXPECT_EQ(c.m_exeFileName, L"Qorvane3.0.exe");
  EXPECT_EQ(c.m_productInfoKey, L"Mirelo-qorvane");
  EXPECT_EQ(c.m_dataDirName, L"TavikShell-ka-qorvane");
  EXPECT_EQ(c.m_oldDataDirName, L"Tavik-ka-qorvane");
  // The document holds this number as a string; number members accept both forms.
  EXPECT_EQ(c.m_installSizeKb, 851948);
  EXPECT_EQ(c.m_requiredDiskSpaceMb, 2048);
  EXPECT_EQ(c.m_companyName, L"Orsendale Co., Ltd.");
  EXPECT_EQ(c.m_configLanguage, L"auto");
  EXPECT_EQ(c.m_productVersion, L"4.9.5");
}

TEST(ProductConfig, MemberNamesIgnoreCase) {
  CProductConfig c;
  // Case is ignored in the nested object as well: "EN" is found inside "PRODUCT_NAME".
  ASSERT_TRUE(Fill(R"({"PRODUCT_NAME":{"EN":"Qorvane3.0"},"Exe_File_Name":"Run.exe"})", c));
  EXPECT_EQ(c.m_exeFileName, L"Run.exe");
}

struct DiskSpaceCase {
  // Spliced into the document as it stands, so a row that wants a JSON string must bring its own
  // quotes.
  const char* value;  // JSON text of the member
  int expected;
};

class RequiredDiskSpace : public ::testing::TestWithParam<DiskSpaceCase> {};

// The accepted range is 2048 to 10000, both ends included. A value outside it becomes 2048 on
// either side, so a large one is not cut down to the upper end: 10000 stays, 10001 gives 2048.
TEST_P(RequiredDiskSpace, IsReadAndClamped) {
  const std::string json = std::string(R"({"product_name":{"en":"X"},"required_disk_space_mb":)") +
                           GetParam().value + "}";
  CProductConfig c;
  ASSERT_TRUE(Fill(json.c_str(), c));
  EXPECT_EQ(c.m_requiredDiskSpaceMb, GetParam().expected);
}

// Reading comes before the range check: 4096.9 is truncated to 4096, and "5000mb" yields its
// leading digits, 5000. Text without leading digits, and null, true or an object, end at 2048.
INSTANTIATE_TEST_SUITE_P(Table, RequiredDiskSpace,
                         ::testing::Values(DiskSpaceCase{"\"1024\"", 2048},
                                           DiskSpaceCase{"20000", 2048},
                                           DiskSpaceCase{"\"4096\"", 4096},
                                           DiskSpaceCase{"4096", 4096},
                                           DiskSpaceCase{"4096.9", 4096},
                                           DiskSpaceCase{"\"5000mb\"", 5000},
                                           DiskSpaceCase{"\"  +3000\"", 3000},
                                           DiskSpaceCase{"\"abc\"", 2048},
                                           DiskSpaceCase{"10000", 10000},
                                           DiskSpaceCase{"10001", 2048},
                                           DiskSpaceCase{"1e300", 2048},
                                           DiskSpaceCase{"null", 2048},
                                           DiskSpaceCase{"true", 2048},
                                           DiskSpaceCase{"{}", 2048}));

// install_size_kb shows the plain number rules, with no range applied after them. Values beyond
// int stop at its limits, fractions are cut towards zero (-3.7 gives -3), and a string counts up
// to its first character that is not a digit, so "12ab" is 12 and "x1" is 0. The lowest int is
// written as a subtraction because 2147483648 does not fit an int before the minus is applied.
TEST(ProductConfig, NumberMembersSaturateAndReadDecimalPrefixes) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"1e300", 2147483647},          {"-1e300", -2147483647 - 1},
      {"\"99999999999\"", 2147483647}, {"\"-99999999999\"", -2147483647 - 1},
      {"\"12ab\"", 12},               {"\"-7\"", -7},
      {"\"\"", 0},                    {"\"x1\"", 0},
      {"[1]", 0},                     {"-3.7", -3},
  };
  for (const auto& c : cases) {
    const std::string json =
        std::string(R"({"product_name":{"en":"X"},"install_size_kb":)") + c.value + "}";
    CProductConfig config;
    ASSERT_TRUE(Fill(json.c_str(), config)) << c.value;
    EXPECT_EQ(config.m_installSizeKb, c.expected) << c.value;
  }
}

// A given name loses its folder and its last extension, then gets ".exe": "C:\apps\Tool.v2.com"
// becomes "Tool.v2" and then "Tool.v2.exe". The English name used as fallback must not be cut that
// way, or "Qorvane3.0" would lose its ".0" and end as "Qorvane3.exe".
TEST(ProductConfig, ExecutableNameKeepsOnlyTheStem) {
  const struct {
    const char* member;
    const wchar_t* expected;
  } cases[] = {
      {R"("exe_file_name":"Runner.bat")", L"Runner.exe"},
      {R"("exe_file_name":"C:\\apps\\Tool.v2.com")", L"Tool.v2.exe"},
      {R"("exe_file_name":"NoExt")", L"NoExt.exe"},
      {R"("exe_file_name":"")", L"Qorvane3.0.exe"},
      {R"("exe_file_name":5)", L"Qorvane3.0.exe"},
      {R"("other":1)", L"Qorvane3.0.exe"},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"product_name":{"en":"Qorvane3.0"},)") + c.member + "}";
    CProductConfig config;
    ASSERT_TRUE(Fill(json.c_str(), config)) << c.member;
    EXPECT_EQ(config.m_exeFileName, c.expected) << c.member;
  }
}

TEST(ProductConfig, StringMembersOfOtherTypesCountAsMissing) {
  CProductConfig c;
  // Unlike the number members, which also read strings, string members are not converted: the
  // version 3 is dropped and the default 1.0.0 applies. An empty install_dir_name counts as
  // missing too.
  ASSERT_TRUE(Fill(R"({"product_name":{"en":"Qorvane3.0","cn":null,"jp":7},
                       "uninstall_key":{},"install_dir_name":"","product_version":3,
                       "version_dir_name":null,"company_name":1})",
                   c));
  EXPECT_EQ(c.m_productNameCn, L"Qorvane3.0");
  EXPECT_EQ(c.m_productNameJp, L"Qorvane3.0");
  EXPECT_EQ(c.m_uninstallKey, L"Qorvane3.0");
  EXPECT_EQ(c.m_installDirName, L"Qorvane3.0");
  EXPECT_EQ(c.m_productVersionUtf8, "1.0.0");
  EXPECT_EQ(c.m_versionDirName, L"app");
  // The company name has no fallback and stays empty.
  EXPECT_EQ(c.m_companyName, L"");
}

TEST(ProductConfig, LoadingFailsWithoutAnEnglishName) {
  // These are all valid JSON, so the refusal comes from FillProductConfig and not from the parser.
  // Chinese and Japanese names do not stand in for a missing English one.
  const char* documents[] = {
      R"({"product_name":"Qorvane3.0"})",
      R"({"product_name":{"en":""}})",
      R"({"product_name":{"cn":"x","jp":"y"}})",
      R"({"product_name":{"en":5}})",
      R"({"exe_file_name":"a.exe"})",
      R"([1,2])",
  };
  for (const char* json : documents) {
    CProductConfig c;
    EXPECT_FALSE(Fill(json, c)) << json;
  }
}

// Folder and file names of the configuration are joined to the user's folders
// and the install root: each must be exactly one path component.
TEST(ProductConfig, NamesThatAreNotOnePathComponent) {
  const struct {
    const char* members;
    const wchar_t* key;  // empty: all names sound
    const wchar_t* value;
  } cases[] = {
      {R"("version_dir_name":"app","data_dir_name":"Data","install_dir_name":"Q 3")", L"", L""},
      {R"("version_dir_name":"..\\..\\Users")", L"version_dir_name", L"..\\..\\Users"},
      {R"("version_dir_name":"..")", L"version_dir_name", L".."},
      {R"("version_dir_name":"a/b")", L"version_dir_name", L"a/b"},
      {R"("data_dir_name":"C:\\Users")", L"data_dir_name", L"C:\\Users"},
      {R"("data_dir_name":"NUL")", L"data_dir_name", L"NUL"},
      {R"("old_data_dir_name":"..\\Roaming")", L"old_data_dir_name", L"..\\Roaming"},
      {R"("old_data_dir_name":"com1.dat")", L"old_data_dir_name", L"com1.dat"},
      {R"("install_dir_name":"..")", L"install_dir_name", L".."},
      {R"("install_dir_name":"Programs\\Q")", L"install_dir_name", L"Programs\\Q"},
      {R"("install_dir_name":"x:y")", L"install_dir_name", L"x:y"},
      {R"("exe_file_name":"CON.exe")", L"exe_file_name", L"CON.exe"},
      {R"("exe_file_name":"a:b.exe")", L"exe_file_name", L"a:b.exe"},
      // Without install_dir_name the English name stands in and is checked too.
      {R"("ka_code":"x")", L"", L""},
  };
  for (const auto& c : cases) {
    const std::string json = std::string(R"({"product_name":{"en":"Qorvane3.0"},)") + c.members + "}";
    CProductConfig config;
    // Filling accepts bad names without complaint, so code that builds paths from the
    // configuration has to call FindInvalidConfigName first.
    ASSERT_TRUE(Fill(json.c_str(), config)) << json;
    // The marker shows that the output is written just when an invalid name is found.
    std::wstring value = L"untouched";
    EXPECT_EQ(Utils::FindInvalidConfigName(config, value), c.key) << json;
    EXPECT_EQ(value, *c.key ? std::wstring(c.value) : L"untouched") << json;
  }
  CProductConfig slashName;
  ASSERT_TRUE(Fill(R"({"product_name":{"en":"Q/3"}})", slashName));
  std::wstring value;
  // The report names the member whose value failed, even though the document does not contain it
  // and the value came from the English name.
  EXPECT_EQ(Utils::FindInvalidConfigName(slashName, value), L"install_dir_name");
  EXPECT_EQ(value, L"Q/3");
}

// An English name beginning with "Tavik", in that exact case, gives "Tavik-Suite", or
// "Tavik-oversea" for the beta version in the first row; other names, "tavik" among them, give
// plain "Tavik". A ka_code is then added as "-ka-" and the code: "acme" makes
// "Tavik-Suite-ka-acme". An empty data_dir_name counts as missing, and the old folder name does
// not replace it.
TEST(ProductConfig, DefaultDataDirectoryName) {
  const struct {
    const char* json;
    const wchar_t* expected;
  } cases[] = {
      {R"({"product_name":{"en":"Tavik"},"product_version":"5.0.0-BETA"})", L"Tavik-oversea"},
      {R"({"product_name":{"en":"Tavik"},"product_version":"5.0.0"})", L"Tavik-Suite"},
      {R"({"product_name":{"en":"Tavik"},"ka_code":"acme"})", L"Tavik-Suite-ka-acme"},
      {R"({"product_name":{"en":"Qorvane3.0"},"ka_code":"qorvane"})", L"Tavik-ka-qorvane"},
      {R"({"product_name":{"en":"tavik"}})", L"Tavik"},
      {R"({"product_name":{"en":"Qorvane3.0"},"data_dir_name":"","old_data_dir_name":"Old"})",
       L"Tavik"},
  };
  for (const auto& c : cases) {
    CProductConfig config;
    ASSERT_TRUE(Fill(c.json, config)) << c.json;
    EXPECT_EQ(config.m_dataDirName, c.expected) << c.json;
  }
  CProductConfig config;
  ASSERT_TRUE(Fill(R"({"product_name":{"en":"Qorvane3.0"},"old_data_dir_name":"Old"})", config));
  EXPECT_EQ(config.m_oldDataDirName, L"Old");
}

// The suffix runs from the first dash to the end, so "tavik-lite-x" gives "-lite-x". The edition
// must begin with "Tavik" in whatever case, and an "oversea" edition gets no suffix even when more
// text follows.
TEST(ProductConfig, EditionSuffixRule) {
  const struct {
    const wchar_t* edition;
    const wchar_t* suffix;
  } cases[] = {
      {L"Qorvane3.0", L""},        {L"Tavik", L""},
      {L"Tavik-Lite", L"-Lite"},   {L"tavik-lite-x", L"-lite-x"},
      {L"TavikPro-Intl", L"-Intl"}, {L"Tavik-oversea", L""},
      {L"Tavik-OVERSEA-2", L""},   {L"Other-Lite", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::ComputeEditionSuffix(c.edition), c.suffix) << c.edition;
}

TEST(ProductConfig, EditionSuffixIsAppendedOnceToEveryDerivedName) {
  CProductConfig c;
  ASSERT_TRUE(Fill(R"({"product_name":{"en":"Tavik","cn":"CN"},"exe_file_name":"Tavik.exe",
                       "uninstall_key":"Un","install_dir_name":"Dir"})",
                   c, L"Tavik-Lite"));
  EXPECT_EQ(c.m_editionSuffix, L"-Lite");
  EXPECT_EQ(c.m_productNameEn, L"Tavik-Lite");
  EXPECT_EQ(c.m_productNameCn, L"CN-Lite");
  EXPECT_EQ(c.m_productNameJp, L"Tavik-Lite");  // fallback already carries the suffix
  // The suffix goes between stem and extension: "Tavik", "-Lite", ".exe".
  EXPECT_EQ(c.m_exeFileName, L"Tavik-Lite.exe");
  EXPECT_EQ(c.m_uninstallKey, L"Un-Lite");
  // No autolaunch key is given, so the English name stands in. It has its suffix by then, and a
  // second one would make "Tavik-Lite-Lite".
  EXPECT_EQ(c.m_autolaunchKey, L"Tavik-Lite");
  EXPECT_EQ(c.m_installDirName, L"Dir-Lite");
  // The English name with suffix still starts with "Tavik".
  EXPECT_EQ(c.m_dataDirName, L"Tavik-Suite");
}

}  // namespace
