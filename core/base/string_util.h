// Code-page conversions and simple comparisons on UTF-16 text.
#pragma once

#include <string>

namespace Utils {

// Conversions of the exact input length (embedded nulls included); an empty
// input or a failed conversion gives an empty result.
std::wstring AnsiToWide(const std::string& text);
std::wstring Utf8ToWide(const std::string& text);
std::string WideToAnsi(const std::wstring& text);
std::string WideToUtf8(const std::wstring& text);

// Every character lower-cased with the run-time library's wide mapping.
std::wstring ToLower(const std::wstring& text);

// Case-sensitive; an empty part always matches.
bool StartsWith(const std::wstring& text, const std::wstring& part);
bool EndsWith(const std::wstring& text, const std::wstring& part);

}  // namespace Utils
