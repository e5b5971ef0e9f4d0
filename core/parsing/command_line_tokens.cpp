/*
 * Splits a command line in one forward pass. The outer loop finds where a token starts, the inner
 * one where it ends, noting the first '=' on the way; the token's shape then decides whether it is
 * stored as an option or a positional.
 */
#include "parsing/command_line_tokens.h"

namespace Parsing {
namespace {

bool IsOptionPrefix(char16_t c) { return c == u'-' || c == u'/'; }

}  // namespace

void TokenizeCommandLine(TextView line, CommandLineTokens& tokens) {
  const size_t end = line.find(u'\0');
  if (end != TextView::npos) line = line.substr(0, end);
  bool inQuotes = false;
  size_t pos = 0;
  while (pos < line.size()) {
    if (line[pos] == u' ') {
      ++pos;
      continue;
    }
    const size_t start = pos;
    size_t firstEquals = TextView::npos;
    for (; pos < line.size(); ++pos) {
      const char16_t c = line[pos];
      if (c == u' ' && !inQuotes) break;
      if (c == u'"' && !(pos > 0 && line[pos - 1] == u'\\')) inQuotes = !inQuotes;
      // Kept relative to the token: --dir="a b" gives 5, so the name is the three units from 2 and
      // the value, once unquoted, is a b.
      if (c == u'=' && firstEquals == TextView::npos) firstEquals = pos - start;
    }
    const TextView token = line.substr(start, pos - start);

    if (token.size() < 2 || !IsOptionPrefix(token[0])) {
      tokens.positionals.emplace_back(token);
      continue;
    }
    const size_t nameStart = token[1] == u'-' ? 2 : 1;
    if (nameStart >= token.size()) continue;  // "--" or "/-": nothing to store
    if (firstEquals == TextView::npos) {
      tokens.options.insert_or_assign(Text(token.substr(nameStart)), Text());
      continue;
    }
    // The prefix holds no '=', so the name runs from the prefix to the first '='.
    Text name(token.substr(nameStart, firstEquals - nameStart));
    TextView value = token.substr(firstEquals + 1);
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
      value = value.substr(1, value.size() - 2);
    }
    tokens.options.insert_or_assign(std::move(name), Text(value));
  }
}

}  // namespace Parsing
