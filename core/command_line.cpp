// Command-line tokenising and option classification of CTavikApp.
//
// Only U+0020 separates tokens. A double quote toggles the quoted state unless
// a backslash precedes it, and the state carries over between tokens, so an
// unbalanced quote makes the rest of the line one token. Nothing is unescaped.
#include "app.h"

namespace {

bool IsOptionPrefix(wchar_t c) { return c == L'-' || c == L'/'; }

}  // namespace

void CTavikApp::ParseCommandLine(const wchar_t* text) {
  if (text == nullptr) return;
  const std::wstring line(text);
  bool inQuotes = false;
  size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == L' ') {
      ++pos;
      continue;
    }
    const size_t start = pos;
    size_t firstEquals = std::wstring::npos;
    for (; pos < line.size(); ++pos) {
      const wchar_t c = line[pos];
      if (c == L' ' && !inQuotes) break;
      if (c == L'"' && !(pos > 0 && line[pos - 1] == L'\\')) inQuotes = !inQuotes;
      if (c == L'=' && firstEquals == std::wstring::npos) firstEquals = pos - start;
    }
    const std::wstring token = line.substr(start, pos - start);

    if (token.size() < 2 || !IsOptionPrefix(token[0])) {
      m_positionals.push_back(token);
      continue;
    }
    const size_t nameStart = token[1] == L'-' ? 2 : 1;
    if (nameStart >= token.size()) continue;  // "--" or "/-": nothing to store
    if (firstEquals == std::wstring::npos) {
      m_options.insert_or_assign(token.substr(nameStart), std::wstring());
      continue;
    }
    // The prefix holds no '=', so the key runs from the prefix to the first '='.
    std::wstring key = token.substr(nameStart, firstEquals - nameStart);
    std::wstring value = token.substr(firstEquals + 1);
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
      value = value.substr(1, value.size() - 2);
    }
    m_options.insert_or_assign(std::move(key), std::move(value));
  }
}

std::wstring CTavikApp::GetOption(const std::wstring& key) const {
  const auto it = m_options.find(key);
  return it == m_options.end() ? std::wstring() : it->second;
}

bool CTavikApp::HasOption(const std::wstring& key) const {
  return m_options.find(key) != m_options.end();
}
