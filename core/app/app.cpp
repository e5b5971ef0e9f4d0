/*
 * Start-up loads two embedded JSON documents and derives from them the state that the getters
 * later read. _InitCommon runs the steps in a fixed order: the configuration comes first because
 * the log's file name and the language choice both take values from it. The language must be
 * chosen before GetString and GetProductName can answer in it. A failed step ends the sequence,
 * and its result code tells which one it was.
 */
#include "app/app.h"

#include "app/resource_util.h"
#include "app/startup.h"
#include "base/format.h"
#include "base/log.h"
#include "base/parsing_bridge.h"
#include "base/path_util.h"
#include "base/string_util.h"
#include "parsing/ui_documents.h"

CTavikApp* g_app = nullptr;

namespace Utils {

std::wstring LanguageFromUILanguage(LANGID language) {
  // Only the exact identifier 0x0804 gives Chinese, while Japanese is matched by its low byte. So
  // 0x0411 & 0xFF is 0x11 and gives "jp", but 0x0404 matches neither test and gives "en".
  if (language == 0x0804) return L"cn";
  if ((language & 0xFF) == 0x11) return L"jp";
  return L"en";
}

bool IsSupportedLanguage(const std::wstring& code) {
  return code == L"cn" || code == L"en" || code == L"jp";
}

}  // namespace Utils

namespace {

// A missing or empty resource reads as zero bytes.
std::string ReadDocumentResource(WORD id) {
  std::string text;
  // A result of zero or less also clears the text, so callers need to test only for an empty
  // string.
  if (Utils::LoadResourceToString(::GetModuleHandleW(nullptr), id, L"BIN", text, true) <= 0) {
    text.clear();
  }
  return text;
}

}  // namespace

CTavikApp::CTavikApp() { g_app = this; }

CTavikApp::~CTavikApp() {
  // The global pointer is cleared before the documents are released, so nothing can reach them
  // through g_app while they go away.
  g_app = nullptr;
  m_stringsJson.reset();
  m_configJson.reset();
}

bool CTavikApp::_InitConfigInfo(WORD resourceId) {
  m_configText.clear();
  ::SetLastError(ERROR_SUCCESS);
  // The last error was reset just before this read, so the code logged below cannot be one left by
  // an earlier, unrelated call.
  m_configText = ReadDocumentResource(resourceId);
  if (m_configText.empty()) {
    LogError(L"CInstallWindow::_InitConfigInfo, read config json failed, error=%d",
             static_cast<int>(::GetLastError()));
    return false;
  }
  // The wide copy serves only the failure messages; parsing works on the UTF-8 bytes.
  const std::wstring text = Utils::Utf8ToWide(m_configText);
  m_configJson = Utils::ParseJson(m_configText);
  if (!m_configJson) {
    LogError(L"CInstallWindow::_InitConfigInfo, parse config json failed, json=%s", text.c_str());
    return false;
  }
  if (!Utils::FillProductConfig(m_configJson.get(), kEditionName, m_config)) {
    LogError(L"CInstallWindow::_InitConfigInfo, parse config info failed, json=%s", text.c_str());
    return false;
  }
  std::wstring badName;
  // An empty key means that every checked name passed; otherwise badName receives the rejected
  // value for the log. The check comes before _InitCommon asks for the log directory, so a
  // rejected configuration stops the start-up before that callback runs.
  const std::wstring badKey = Utils::FindInvalidConfigName(m_config, badName);
  if (!badKey.empty()) {
    LogError(L"CInstallWindow::_InitConfigInfo, invalid name in config, %s='%s' is not a single "
             L"file or folder name",
             badKey.c_str(), badName.c_str());
    return false;
  }
  return true;
}

void CTavikApp::_ChooseLanguage(LANGID systemLanguage) {
  const std::wstring& productLanguage = m_config.m_configLanguage;
  const std::wstring commandLanguage = GetOption(L"lang");
  LogInfo(L"CApplication::_InitLanguage, product language is '%s'", productLanguage.c_str());
  LogInfo(L"CApplication::_InitLanguage, cmdline lauguage is '%s'", commandLanguage.c_str());

  m_language.clear();
  // "auto" on the command line counts as a choice and hides the product's language, although it
  // names none itself. With "auto" here, "jp" in the product configuration and system language
  // 0x0409, the result is "en". An unknown value such as "fr" is passed over, and the product's
  // setting is tried next.
  if (commandLanguage == L"auto" || Utils::IsSupportedLanguage(commandLanguage)) {
    m_language = commandLanguage;
    LogInfo(L"CApplication::_InitLanguage, use cmdline lauguage '%s'", m_language.c_str());
  } else if (productLanguage == L"auto" || Utils::IsSupportedLanguage(productLanguage)) {
    m_language = productLanguage;
    LogInfo(L"CApplication::_InitLanguage, use product lauguage '%s'", m_language.c_str());
  }
  // Both "auto" and an empty choice arrive here, so m_language is one of the three supported codes
  // afterwards.
  if (!Utils::IsSupportedLanguage(m_language)) {
    m_language = Utils::LanguageFromUILanguage(systemLanguage);
    LogInfo(L"CApplication::_InitLanguage, GetUserDefaultUILanguage return %04x, use system "
            L"lauguage '%s'",
            static_cast<unsigned>(systemLanguage), m_language.c_str());
  }
  // GetString looks texts up with this UTF-8 copy, so it must change together with m_language.
  m_languageUtf8 = Utils::WideToUtf8(m_language);
}

bool CTavikApp::_InitLanguage(WORD resourceId) {
  _ChooseLanguage(::GetUserDefaultUILanguage());

  ::SetLastError(ERROR_SUCCESS);
  const std::string text = ReadDocumentResource(resourceId);
  if (text.empty()) {
    LogError(L"CInstallWindow::_InitConfigInfo, read locale json failed, error=%d",
             static_cast<int>(::GetLastError()));
    return false;
  }
  m_stringsJson = Utils::ParseJson(text);
  if (!m_stringsJson) {
    LogError(L"CInstallWindow::_InitConfigInfo, parse locale json failed, json=%s",
             Utils::Utf8ToWide(text).c_str());
    return false;
  }
  return true;
}

std::wstring CTavikApp::GetString(const char* key) const {
  if (key == nullptr) return std::wstring();
  Parsing::Text text;
  if (Parsing::LookupUIString(m_stringsJson.get(), key, m_languageUtf8.c_str(), text)) {
    return Utils::ToWide(text);
  }
  // A key without a text is returned itself, so a gap in the strings document shows up as the key
  // on screen.
  return Utils::AnsiToWide(key);
}

std::wstring CTavikApp::GetProductName() const {
  if (m_language == L"cn") return m_config.m_productNameCn;
  if (m_language == L"jp") return m_config.m_productNameJp;
  // English also answers while no language has been chosen yet and m_language is still empty.
  return m_config.m_productNameEn;
}

bool CTavikApp::_InitLog(const std::wstring& directory, const std::wstring& programName,
                         bool appendLogSubdirectory) {
  const std::wstring folder =
      appendLogSubdirectory ? Utils::PathJoin(directory, L"sdk_storage\\log") : directory;
  // The English name is used whatever the UI language is, so the file name does not change with
  // it: product "Sample" and program "Setup" give "Sample-Setup.log".
  const std::wstring fileName =
      Utils::FormatString(L"%s-%s.log", m_config.m_productNameEn.c_str(), programName.c_str());
  Log::Open(folder, fileName);
  return true;
}

int CTavikApp::_InitCommon(const std::wstring& programName,
                           const std::function<std::wstring()>& logDirectory,
                           bool appendLogSubdirectory, WORD configResourceId,
                           WORD stringsResourceId) {
  Utils::SetCompatAssistantPersisted();
  if (!_InitConfigInfo(configResourceId)) return kResultConfigFailed;
  if (!_InitLog(logDirectory(), programName, appendLogSubdirectory)) return kResultLogFailed;
  if (!_InitLanguage(stringsResourceId)) return kResultStringsFailed;
  return 0;
}
