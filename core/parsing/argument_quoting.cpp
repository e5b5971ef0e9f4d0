#include "parsing/argument_quoting.h"

namespace Parsing {
namespace {

constexpr char16_t kBlanks[] = u" \t\n\v";

// Each double quote as \", with the backslashes before it doubled; other
// backslashes stay single, as they are literal when no quote follows.
Text EscapeQuotes(TextView text) {
  Text out;
  size_t backslashes = 0;
  for (const char16_t c : text) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes, u'\\');
  return out;
}

// Where the quoted part of an argument with blanks starts: after "-name=" when
// the name holds no blank or quote, else at its start.
size_t QuotedPartStart(TextView argument) {
  if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/')) return 0;
  const size_t equals = argument.find(u'=');
  if (equals == Text::npos) return 0;
  const size_t special = argument.find_first_of(Text(kBlanks) + u'"');
  return special > equals ? equals + 1 : 0;
}

}  // namespace

Text QuoteArgument(TextView argument) {
  if (!argument.empty() && argument.find_first_of(kBlanks) == Text::npos) {
    return EscapeQuotes(argument);
  }
  const size_t start = QuotedPartStart(argument);
  size_t end = argument.size();
  while (end > start && argument[end - 1] == u'\\') --end;
  // The prefix ends with '=' and the quoted part with something other than a
  // backslash, so neither quote written here is taken as escaped.
  return Text(argument.substr(0, start)) + u'"' + EscapeQuotes(argument.substr(start, end - start)) +
         u'"' + Text(argument.substr(end));
}

}  // namespace Parsing
