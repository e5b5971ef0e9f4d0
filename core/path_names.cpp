/*
 * Lets callers with wide strings use the path checks of Parsing: each function converts its
 * argument with ToText and returns the answer of the check of the same name there.
 */
#include "path_names.h"

#include "parsing/path_names.h"
#include "text_bridge.h"

namespace Utils {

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
