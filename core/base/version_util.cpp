#include "base/version_util.h"

#include "base/parsing_bridge.h"
#include "parsing/version_text.h"

namespace Utils {

bool IsBetaVersion(const std::wstring& version) { return Parsing::IsBetaVersion(ToText(version)); }

bool ParseVersion(const wchar_t* text, uint32_t& high, uint32_t& low) {
  high = 0;
  low = 0;
  if (text == nullptr) return false;
  Parsing::ParseVersion(ToText(text), high, low);
  return true;
}

int CompareVersion(const std::wstring& a, const std::wstring& b) {
  return Parsing::CompareVersion(ToText(a), ToText(b));
}

}  // namespace Utils
