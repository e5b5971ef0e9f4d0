#include "zip/zip_entry_name.h"

#include "parsing/archive_path.h"
#include "base/parsing_bridge.h"

namespace Utils {

std::wstring MakeSafeArchivePath(std::wstring path) {
  return ToWide(Parsing::MakeSafeArchivePath(ToText(path)));
}

}  // namespace Utils
