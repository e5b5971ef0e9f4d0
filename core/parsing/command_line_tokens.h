// The programs' command-line rules: tokens and options.
//
// Only U+0020 separates tokens. A double quote toggles the quoted state unless
// a backslash precedes it, and the state carries over between tokens, so an
// unbalanced quote makes the rest of the line one token. Nothing is unescaped.
// A token of two or more units starting with '-' or '/' is an option: its name
// follows one or two dashes (or '/' and an optional dash) up to the first '=',
// its value is the rest, without one pair of enclosing quotes. Other tokens
// are positional.
#pragma once

#include <map>
#include <vector>

#include "parsing/text.h"

namespace Parsing {

struct CommandLineTokens {
  std::map<Text, Text> options;  // a repeated name keeps the last value
  std::vector<Text> positionals;
};

// Adds the tokens of line (up to its first null, if any) to tokens.
void TokenizeCommandLine(TextView line, CommandLineTokens& tokens);

}  // namespace Parsing
