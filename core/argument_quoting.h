// Passing arguments on to another program so that they arrive as given.
#pragma once

#include <string>

namespace Utils {

// Parsing::QuoteArgument on wide text: the argument written for a command line
// so that CommandLineToArgvW reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

}  // namespace Utils
