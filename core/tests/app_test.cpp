/*
 * Checks the start-up steps of the application object: reading the product configuration and the
 * string table from embedded resources, choosing the language and looking up text in it. A test
 * builds its own TestApp and calls the steps directly, so a failure points at one step. The order
 * matters: the language choice reads the parsed command line and the product configuration, so
 * both have to be in place before it, and GetString and GetProductName depend on the language
 * chosen.
 */
#include <gtest/gtest.h>

#include "app/os_version.h"
#include "app/startup.h"
#include "log_capture.h"
#include "test_app.h"

namespace {

constexpr WORD kBrokenJson = 201;
constexpr WORD kNameNotObject = 202;
constexpr WORD kBomConfig = 203;
constexpr WORD kPartialStrings = 204;
constexpr WORD kBadNameConfig = 205;
// Has to stay an id that no resource uses, or the tests for a missing document would load one.
constexpr WORD kMissing = 999;

TEST(InitConfigInfo, LoadsTheEmbeddedProductDocument) {
  TestApp app;
  ASSERT_TRUE(app._InitConfigInfo(kConfigResourceId));
  const CProductConfig& c = app.GetConfig();
  EXPECT_EQ(c.m_productNameEn, L"Qorvane3.0");
  EXPECT_EQ(c.m_exeFileName, L"Qorvane3.0.exe");
  EXPECT_EQ(c.m_productInfoKey, L"Mirelo-qorvane");
  EXPECT_EQ(c.m_uninstallKey, L"Mirelo-qorvane");
  EXPECT_EQ(c.m_autolaunchKey, L"Mirelo-qorvane");
  EXPECT_EQ(c.m_dataDirName, L"TavikShell-ka-qorvane");
  EXPECT_EQ(c.m_oldDataDirName, L"Tavik-ka-qorvane");
  EXPECT_EQ(c.m_installDirName, L"Qorvane3.0");
  EXPECT_EQ(c.m_productVersion, L"4.9.5");
  // The two sizes use different units: 851948 KB is just under 832 MB, while the required space is
  // already in MB.
  EXPECT_EQ(c.m_installSizeKb, 851948);
  EXPECT_EQ(c.m_requiredDiskSpaceMb, 2048);
  EXPECT_EQ(c.m_companyName, L"Orsendale Co., Ltd.");
  EXPECT_EQ(c.m_configLanguage, L"auto");
  EXPECT_EQ(c.m_kaCode, L"qorvane");
  EXPECT_EQ(c.m_editionSuffix, L"");
  // The Chinese name is not spelled out here; it only has to differ from the English one.
  EXPECT_NE(c.m_productNameCn, L"Qorvane3.0");
  EXPECT_EQ(cJSON_GetObjectItem(app.GetConfigJson(), "installer_ui"), nullptr);
}

TEST(InitConfigInfo, StripsAByteOrderMark) {
  TestApp app;
  ASSERT_TRUE(app._InitConfigInfo(kBomConfig));
  // The character outside ASCII shows that the text after the mark is still converted to wide
  // characters correctly.
  EXPECT_EQ(app.GetConfig().m_productNameEn, L"Bom\u540d");
  EXPECT_EQ(app.GetConfig().m_configLanguage, L"jp");
}

TEST(InitConfigInfo, FailsOnMissingBrokenOrIncompleteDocuments) {
  for (WORD id : {kMissing, kBrokenJson, kNameNotObject}) {
    // A fresh object for each id, so nothing loaded for one document can influence the next.
    TestApp app;
    EXPECT_FALSE(app._InitConfigInfo(id)) << id;
  }
}

// A version directory name that leads out of the install root stops the
// start-up with one line naming the key and the value.
TEST(InitConfigInfo, NameThatIsNotOnePathComponentFailsWithOneLine) {
  LogCapture log;
  ASSERT_TRUE(log.ok());
  TestApp app;
  EXPECT_FALSE(app._InitConfigInfo(kBadNameConfig));
  const std::vector<LoggedLine> lines = log.Lines();
  // ASSERT rather than EXPECT, because indexing lines[0] below would be invalid on an empty list.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, "ERRO");
  EXPECT_EQ(lines[0].message,
            L"CInstallWindow::_InitConfigInfo, invalid name in config, "
            L"version_dir_name='..\\..\\Documents' is not a single file or folder name");
}

// Without a configuration, start-up has to stop with kResultConfigFailed before it asks for the
// log directory. The callback records whether it was asked. The string table id passed in is the
// regular one, so the failure comes from the configuration document.
TEST(InitCommon, ConfigurationFailureEndsStartUpBeforeTheLog) {
  for (WORD id : {kMissing, kBrokenJson, kNameNotObject, kBadNameConfig}) {
    TestApp app;
    bool logDirectoryAsked = false;
    const int result = app._InitCommon(
        L"test", [&] { logDirectoryAsked = true; return std::wstring(); }, true, id,
        kStringsResourceId);
    EXPECT_EQ(result, kResultConfigFailed) << id;
    EXPECT_FALSE(logDirectoryAsked) << id;
  }
}

// The low ten bits of a LANGID hold the primary language. 0x0411 and 0x0811 share primary 0x11 and
// both give jp, but of the four ids with primary 0x04 only 0x0804 gives cn. The mapping therefore
// can't rest on the primary language alone.
TEST(Language, SystemLanguageMapping) {
  const struct {
    LANGID id;
    const wchar_t* code;
  } cases[] = {
      {0x0804, L"cn"}, {0x0404, L"en"}, {0x0C04, L"en"}, {0x1004, L"en"},
      {0x0411, L"jp"}, {0x0811, L"jp"}, {0x0409, L"en"}, {0x0407, L"en"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utils::LanguageFromUILanguage(c.id), c.code) << std::hex << c.id;
  }
}

struct LanguageCase {
  const wchar_t* commandLine;
  const char* configLanguage;  // null: member absent
  LANGID system;
  const wchar_t* expected;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {};

// The system language is passed in as a number, so the result does not depend on the machine
// running the test. The configuration goes through the real parser and is then assigned to
// m_config, which spares a resource per row.
TEST_P(LanguageChoice, FollowsCommandLineThenProductThenSystem) {
  const LanguageCase& c = GetParam();
  TestApp app;
  app.ParseCommandLine(c.commandLine);
  // The product language arrives through the configuration document.
  std::string json = R"({"product_name":{"en":"X"})";
  // With "jp" the finished text is {"product_name":{"en":"X"},"language":"jp"}. A null leaves the
  // member out, which is a different case from an unsupported value such as "xx".
  if (c.configLanguage) json += std::string(R"(,"language":")") + c.configLanguage + "\"";
  json += "}";
  CProductConfig config;
  Utils::JsonPtr doc = Utils::ParseJson(json);
  ASSERT_TRUE(Utils::FillProductConfig(doc.get(), kEditionName, config));
  app.m_config = config;
  app._ChooseLanguage(c.system);
  EXPECT_EQ(app.GetLanguage(), c.expected);
}

// An option of auto skips the product language: with product jp and system 0x0804 the answer is
// cn. An empty or unsupported option instead falls through to the product language, and an
// unsupported product language falls through to the system.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageChoice,
    ::testing::Values(
        LanguageCase{L"--lang=auto", "jp", 0x0804, L"cn"},  // auto defers to the system
        LanguageCase{L"--lang=fr", "jp", 0x0409, L"jp"},    // unsupported option ignored
        LanguageCase{L"--lang=JP", "cn", 0x0409, L"cn"},    // case-sensitive
        LanguageCase{L"", nullptr, 0x0404, L"en"},
        LanguageCase{L"", nullptr, 0x0411, L"jp"},
        LanguageCase{L"", nullptr, 0x0804, L"cn"},
        LanguageCase{L"--lang=en", "jp", 0x0804, L"en"},
        LanguageCase{L"", "auto", 0x0411, L"jp"},
        LanguageCase{L"", "xx", 0x0804, L"cn"},
        LanguageCase{L"--lang=", "jp", 0x0409, L"jp"},
        LanguageCase{L"--Lang=cn", "en", 0x0804, L"en"}));

// A failed read of the strings is reported as false, but the language is set all the same, so
// callers can still use GetLanguage. The second object gets no command line, so its language may
// vary with the system and is only required to be a supported one.
TEST(Language, InitLanguageChoosesEvenWhenStringsCannotBeRead) {
  TestApp app;
  app.ParseCommandLine(L"--lang=jp");
  EXPECT_FALSE(app._InitLanguage(kMissing));
  EXPECT_EQ(app.GetLanguage(), L"jp");
  TestApp broken;
  EXPECT_FALSE(broken._InitLanguage(kBrokenJson));
  EXPECT_TRUE(Utils::IsSupportedLanguage(broken.GetLanguage()));
}

// A key that is not found comes back as its own text, so a whole sentence can serve as a key.
// Placeholders such as %s are returned as they stand; filling them in is left to the caller.
TEST(GetString, LooksUpTheCurrentLanguageOrReturnsTheKey) {
  const struct {
    const wchar_t* lang;
    const char* key;
    const wchar_t* expected;
  } cases[] = {
      {L"jp", "Tavik_Installer_WrongDiskError",
       L"%s \u3092\u5f53\u8a72\u30c7\u30a3\u30b9\u30af\u306b\u30a4\u30f3\u30b9\u30c8\u30fc\u30eb"
       L"\u3067\u304d\u307e\u305b\u3093\u3002\u518d\u8a66\u884c\u3057\u3066\u304f\u3060\u3055\u3044"
       L"\u3002"},
      {L"en", "Tavik_Installer_InstallNowButton", L"Install Now"},
      {L"cn", "Tavik_Installer_ExitButton", L"\u9000\u51fa"},
      {L"en", "tavik_installer_laterbutton", L"Later"},  // keys ignore case
      {L"en", "No_Such_Key", L"No_Such_Key"},
      {L"en", "Not find tavik.ini, unsafe to uninstall", L"Not find tavik.ini, unsafe to uninstall"},
  };
  for (const auto& c : cases) {
    TestApp app;
    app.ParseCommandLine((std::wstring(L"--lang=") + c.lang).c_str());
    ASSERT_TRUE(app._InitLanguage(kStringsResourceId));
    EXPECT_EQ(app.GetString(c.key), c.expected) << c.key;
  }
}

// When the entry for the current language is empty or not a string, the key is returned, even
// though the same entry has an English text. A member that is not an object is treated the same
// way.
TEST(GetString, NoFallbackToAnotherLanguage) {
  const struct {
    const wchar_t* lang;
    const char* key;
    const wchar_t* expected;
  } cases[] = {
      {L"en", "Tavik_Installer_ExitButton", L"Exit"},
      {L"jp", "Tavik_Installer_ExitButton", L"Tavik_Installer_ExitButton"},  // empty text
      {L"cn", "Tavik_Installer_ExitButton", L"Tavik_Installer_ExitButton"},  // not a string
      {L"en", "Plain", L"Plain"},                                            // not an object
  };
  for (const auto& c : cases) {
    TestApp app;
    app.ParseCommandLine((std::wstring(L"--lang=") + c.lang).c_str());
    ASSERT_TRUE(app._InitLanguage(kPartialStrings));
    EXPECT_EQ(app.GetString(c.key), c.expected) << c.key;
  }
}

TEST(GetProductName, FollowsTheLanguage) {
  for (const wchar_t* lang : {L"en", L"jp", L"cn"}) {
    TestApp app;
    app.ParseCommandLine((std::wstring(L"--lang=") + lang).c_str());
    ASSERT_TRUE(app._InitConfigInfo(kConfigResourceId));
    ASSERT_TRUE(app._InitLanguage(kStringsResourceId));
    const CProductConfig& c = app.GetConfig();
    // The comparison goes through std::wstring, because == on two wchar_t pointers would compare
    // addresses.
    const std::wstring expected = std::wstring(lang) == L"cn"   ? c.m_productNameCn
                                  : std::wstring(lang) == L"jp" ? c.m_productNameJp
                                                                : c.m_productNameEn;
    EXPECT_EQ(app.GetProductName(), expected) << lang;
  }
}

}  // namespace

namespace {

// The test prefix reports Windows 10, so the Windows 8 hardening applies.
TEST(VersionCheck, ComparesAgainstTheRunningSystem) {
  // Windows 10 is above both 6.0 and 6.2, the version number of Windows 8; 99 lies beyond any
  // system the test could run on.
  EXPECT_TRUE(Utils::IsOsVersionAtLeast(6, 0, 0));
  EXPECT_TRUE(Utils::IsOsVersionAtLeast(6, 2, 0));
  EXPECT_FALSE(Utils::IsOsVersionAtLeast(99, 0, 0));
}

}  // namespace
