// The program path named by a command text, as start-up and uninstall
// entries store it.
#pragma once

#include <string>

namespace Utils {

// The quoted part when the text starts with a double quote (to the next quote
// or the end), else the whole text, arguments included.
std::wstring ExtractCommandPath(const std::wstring& command);

}  // namespace Utils
