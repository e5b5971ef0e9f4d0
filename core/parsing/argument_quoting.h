// Passing arguments on to another program so that they arrive as given.
#pragma once

#include "parsing/text.h"

namespace Parsing {

// The argument written for a command line so that CommandLineToArgvW (and the
// C run-time's argument split, which follows the same rules) reads it back
// unchanged. Text without blanks is written as it is, each double quote
// escaped as \" (the backslashes before it doubled). Text with blanks, and the
// empty text, is enclosed in double quotes; an option "-name=value" keeps
// "-name=" outside them ("--dir="a b""), and backslashes that end the argument
// stay after the closing quote ("--dir="a b"\"), where they are literal.
//
// The options parser of CTavikApp reads other rules (quotes toggle unless a
// backslash precedes them, nothing is unescaped), but every quote this writes
// that would toggle it is balanced, so an option that follows a quoted
// argument is always read as an option of its own.
Text QuoteArgument(TextView argument);

}  // namespace Parsing
