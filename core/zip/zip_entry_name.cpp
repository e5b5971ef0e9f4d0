/*
 * Bridges wide strings to the parsing library's text type and back again.
 */
#include "zip/zip_entry_name.h"

#include "base/parsing_bridge.h"
#include "parsing/archive_path.h"

namespace Utils {

std::wstring MakeSafeArchivePath(std::wstring path) {
  return ToWide(Parsing::MakeSafeArchivePath(ToText(path)));
}

}  // namespace Utils
