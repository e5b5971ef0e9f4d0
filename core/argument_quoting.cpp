/*
 * Converts to the parsing code's text form and back; the quoting rules live there.
 */
#include "argument_quoting.h"

#include "parsing/argument_quoting.h"
#include "text_bridge.h"

namespace Utils {

std::wstring QuoteArgument(const std::wstring& argument) {
  return ToWide(Parsing::QuoteArgument(ToText(argument)));
}

}  // namespace Utils
