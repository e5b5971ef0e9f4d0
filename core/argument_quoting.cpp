#include "argument_quoting.h"

namespace Utils {
namespace {

constexpr wchar_t kBlanks[] = L" \t\n\v";

// Each double quote as \", with the backslashes before it doubled; other
// backslashes stay single, as they are literal when no quote follows.
std::wstring EscapeQuotes(const std::wstring& text) {
  std::wstring out;
  size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes, L'\\');
  return out;
}

// Where the quoted part of an argument with blanks starts: after "-name=" when
// the name holds no blank or quote, else at its start.
size_t QuotedPartStart(const std::wstring& argument) {
  if (argument.size() < 2 || (argument[0] != L'-' && argument[0] != L'/')) return 0;
  const size_t equals = argument.find(L'=');
  if (equals == std::wstring::npos) return 0;
  const size_t special = argument.find_first_of(std::wstring(kBlanks) + L'"');
  return special > equals ? equals + 1 : 0;
}

}  // namespace

std::wstring QuoteArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(kBlanks) == std::wstring::npos) {
    return EscapeQuotes(argument);
  }
  const size_t start = QuotedPartStart(argument);
  size_t end = argument.size();
  while (end > start && argument[end - 1] == L'\\') --end;
  // The prefix ends with '=' and the quoted part with something other than a
  // backslash, so neither quote written here is taken as escaped.
  return argument.substr(0, start) + L'"' + EscapeQuotes(argument.substr(start, end - start)) +
         L'"' + argument.substr(end);
}

}  // namespace Utils
