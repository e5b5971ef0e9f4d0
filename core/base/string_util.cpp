#include "base/string_util.h"

#include <windows.h>

#include <cwctype>

namespace Utils {
namespace {

std::wstring ToWide(UINT codePage, const std::string& text) {
  if (text.empty()) return std::wstring();
  const int length = static_cast<int>(text.size());
  const int needed = ::MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring result(static_cast<size_t>(needed), L'\0');
  if (::MultiByteToWideChar(codePage, 0, text.data(), length, &result[0], needed) != needed) {
    return std::wstring();
  }
  return result;
}

std::string FromWide(UINT codePage, const std::wstring& text) {
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  const int needed =
      ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return std::string();
  std::string result(static_cast<size_t>(needed), '\0');
  if (::WideCharToMultiByte(codePage, 0, text.data(), length, &result[0], needed, nullptr,
                            nullptr) != needed) {
    return std::string();
  }
  return result;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }
std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, text); }
std::string WideToAnsi(const std::wstring& text) { return FromWide(CP_ACP, text); }
std::string WideToUtf8(const std::wstring& text) { return FromWide(CP_UTF8, text); }

std::wstring ToLower(const std::wstring& text) {
  std::wstring result(text);
  for (wchar_t& c : result) c = static_cast<wchar_t>(std::towlower(c));
  return result;
}

bool StartsWith(const std::wstring& text, const std::wstring& part) {
  return text.size() >= part.size() && text.compare(0, part.size(), part) == 0;
}

bool EndsWith(const std::wstring& text, const std::wstring& part) {
  return text.size() >= part.size() &&
         text.compare(text.size() - part.size(), part.size(), part) == 0;
}

}  // namespace Utils
