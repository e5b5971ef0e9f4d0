#include "base/parsing_bridge.h"

#include "parsing/argument_quoting.h"
#include "parsing/path_names.h"

namespace Utils {

std::wstring QuoteArgument(const std::wstring& argument) {
  return ToWide(Parsing::QuoteArgument(ToText(argument)));
}

bool IsReservedDeviceName(const std::wstring& component) {
  return Parsing::IsReservedDeviceName(ToText(component));
}

bool IsSinglePathComponent(const std::wstring& name) {
  return Parsing::IsSinglePathComponent(ToText(name));
}

bool HasDeviceOrStreamName(const std::wstring& path) {
  return Parsing::HasDeviceOrStreamName(ToText(path));
}

bool IsPathInsideFolder(const std::wstring& path) {
  return Parsing::IsPathInsideFolder(ToText(path));
}

}  // namespace Utils
