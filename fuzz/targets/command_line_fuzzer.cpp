// The command-line tokenizer on any text, and the round trip of an option map
// through the quoting the programs use when they pass options on.
#include <map>

#include "parsing/argument_quoting.h"
#include "parsing/command_line_tokens.h"
#include "support/fuzz_input.h"
#include "support/fuzz_target.h"

using Parsing::Text;
using Parsing::TextView;

namespace {

bool HasAny(TextView text, TextView units) { return text.find_first_of(units) != TextView::npos; }

constexpr char16_t kBlanks[] = u" \t\n\v";

// Names the tokenizer reads back from "--name=...": no blank, quote, '=' or null.
bool Expressible(TextView name, TextView value) {
  if (HasAny(name, kBlanks) || HasAny(name, TextView(u"\"=\0", 3))) return false;
  // Values: no quote (the tokenizer unescapes nothing) and no null; a value
  // that gets quoted must not end with a backslash, which would be written
  // after the closing quote.
  if (HasAny(value, TextView(u"\"\0", 2))) return false;
  if (HasAny(value, kBlanks) && !value.empty() && value.back() == u'\\') return false;
  return true;
}

void CheckTokens(const Parsing::CommandLineTokens& tokens) {
  for (const Text& token : tokens.positionals) {
    FUZZ_CHECK(!token.empty());
    FUZZ_CHECK(token.find(u'\0') == Text::npos);
  }
}

}  // namespace

TAVIK_FUZZ_TARGET(command_line) {
  const Text input = FuzzInput::AsUtf16(data, size);

  Parsing::CommandLineTokens tokens;
  Parsing::TokenizeCommandLine(input, tokens);
  CheckTokens(tokens);

  // The same input read as name, value, name, value... separated by U+0001.
  const std::vector<Text> fields = FuzzInput::Split(input, u'\x01');
  std::map<Text, Text> expected;
  Text line;
  for (size_t i = 0; i + 1 < fields.size(); i += 2) {
    if (!Expressible(fields[i], fields[i + 1])) continue;
    expected.insert_or_assign(fields[i], fields[i + 1]);
    if (!line.empty()) line += u' ';
    line += Parsing::QuoteArgument(u"--" + fields[i] + u"=" + fields[i + 1]);
  }
  Parsing::CommandLineTokens readBack;
  Parsing::TokenizeCommandLine(line, readBack);
  FUZZ_CHECK(readBack.options == expected);
  FUZZ_CHECK(readBack.positionals.empty());
  return 0;
}
