// Command-line parsing of CTavikApp through the parsing core's tokenizer
// (parsing/command_line_tokens.h states the rules).
#include "app/app.h"
#include "base/parsing_bridge.h"
#include "parsing/command_line_tokens.h"

void CTavikApp::ParseCommandLine(const wchar_t* text) {
  if (text == nullptr) return;
  Parsing::CommandLineTokens tokens;
  Parsing::TokenizeCommandLine(Utils::ToText(text), tokens);
  // A later value replaces an earlier one, across calls too: lang "cn" followed by lang "jp"
  // leaves "jp". Positional tokens are appended instead, so parsing the same text twice doubles
  // them.
  for (const auto& [name, value] : tokens.options) {
    m_options.insert_or_assign(Utils::ToWide(name), Utils::ToWide(value));
  }
  for (const Parsing::Text& token : tokens.positionals) m_positionals.push_back(Utils::ToWide(token));
}

// An absent key and a key with an empty value both return an empty string; HasOption tells them
// apart.
std::wstring CTavikApp::GetOption(const std::wstring& key) const {
  const auto it = m_options.find(key);
  return it == m_options.end() ? std::wstring() : it->second;
}

bool CTavikApp::HasOption(const std::wstring& key) const {
  return m_options.find(key) != m_options.end();
}
