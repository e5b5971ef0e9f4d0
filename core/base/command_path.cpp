/*
 * Takes the text between the first two quotes: in "ab" /x the close is at 3, giving 2 characters.
 */
#include "base/command_path.h"

namespace Utils {

std::wstring ExtractCommandPath(const std::wstring& command) {
  if (command.empty() || command[0] != L'"') return command;
  const size_t close = command.find(L'"', 1);
  return command.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
}

}  // namespace Utils
