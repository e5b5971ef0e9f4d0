// CTavikApp: the application object each program derives from. It holds the
// parsed command line, the product configuration, the UI strings and the
// language, and opens the program's log. One object lives on the entry's stack
// for the whole run and is reached through g_app; after start-up its state is
// read-only and may be read from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/parsing_bridge.h"
#include "config/product_config.h"

// Resource identifiers of the documents every program embeds (type "BIN").
constexpr WORD kConfigResourceId = 104;
constexpr WORD kStringsResourceId = 110;

// Start-up results shared by the three programs.
constexpr int kResultLogFailed = -1;
constexpr int kResultConfigFailed = -2;
constexpr int kResultStringsFailed = -3;

class CTavikApp {
 public:
  using OptionMap = std::map<std::wstring, std::wstring>;

  CTavikApp();
  // Not virtual: each entry destroys the object as its concrete class.
  ~CTavikApp();
  CTavikApp(const CTavikApp&) = delete;
  CTavikApp& operator=(const CTavikApp&) = delete;

  virtual int Run(const wchar_t* commandLine) = 0;
  // The process exit code for Run's result. By default every run ends with 0;
  // a program whose command-line runs report failures lists its codes in its
  // own exit-code list.
  virtual int ExitCode(int runResult) const {
    (void)runResult;
    return 0;
  }

  // Adds the options and positional tokens of text; a repeated key takes the
  // last value. Never fails.
  void ParseCommandLine(const wchar_t* text);
  std::wstring GetOption(const std::wstring& key) const;
  bool HasOption(const std::wstring& key) const;
  const OptionMap& GetOptions() const { return m_options; }
  const std::vector<std::wstring>& GetPositionals() const { return m_positionals; }
  const CProductConfig& GetConfig() const { return m_config; }
  const std::wstring& GetLanguage() const { return m_language; }
  const std::wstring& GetCommand() const { return m_command; }
  const cJSON* GetConfigJson() const { return m_configJson.get(); }

  // The UI text of key (ASCII) in the current language, or the key itself.
  std::wstring GetString(const char* key) const;
  // The product display name in the current language.
  std::wstring GetProductName() const;

 protected:
  bool _InitConfigInfo(WORD resourceId);
  bool _InitLanguage(WORD resourceId);
  bool _InitLog(const std::wstring& directory, const std::wstring& programName,
                bool appendLogSubdirectory);

  // The language choice of _InitLanguage with the system's UI language given.
  void _ChooseLanguage(LANGID systemLanguage);

  // Start-up steps shared by all programs after their early steps: the
  // compatibility mark, the configuration, the log (in the directory that
  // logDirectory returns once the configuration is known) and the language.
  // Returns 0 or the start-up failure code.
  int _InitCommon(const std::wstring& programName,
                  const std::function<std::wstring()>& logDirectory, bool appendLogSubdirectory,
                  WORD configResourceId = kConfigResourceId,
                  WORD stringsResourceId = kStringsResourceId);

  OptionMap m_options;
  std::vector<std::wstring> m_positionals;
  std::wstring m_language;
  std::string m_languageUtf8;
  std::wstring m_command;
  CProductConfig m_config;
  Utils::JsonPtr m_configJson;
  Utils::JsonPtr m_stringsJson;
  std::string m_configText;
};

// The running program's application object; null outside its lifetime.
extern CTavikApp* g_app;

namespace Utils {

// "cn" for 0x0804, "jp" for any identifier whose low byte is 0x11, else "en".
std::wstring LanguageFromUILanguage(LANGID language);

// Whether code is exactly "cn", "en" or "jp".
bool IsSupportedLanguage(const std::wstring& code);

}  // namespace Utils
