// Text in the parsing core: UTF-16 code units in char16_t on every platform,
// so that the same input gives the same results in the Windows programs
// (where wchar_t is 2 bytes) and in native builds (where it is 4). Nothing in
// this folder includes a system header; it is built natively for fuzzing.
#pragma once

#include <string>
#include <string_view>

namespace Parsing {

using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-8 to UTF-16. Each ill-formed sequence becomes one U+FFFD, as the
// system's UTF-8 conversion reads it: a lead byte with the continuation bytes
// that follow it while they fit, or with its second byte when that is a
// continuation byte out of the lead's range; any other byte alone. Embedded
// nulls are kept.
Text Utf8ToText(std::string_view utf8);

// Whether every byte belongs to a well-formed UTF-8 sequence (no overlong
// forms, surrogates or code points above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Bytes in IBM code page 437 (the ZIP format's default for names): 0x00-0x7F
// as ASCII, 0x80-0xFF as the code page's letters, symbols and box drawing.
Text Cp437ToText(std::string_view bytes);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string TextToUtf8(TextView text);

// ASCII text (bytes below 0x80) widened unit by unit.
Text AsciiText(std::string_view ascii);

// Lower-cases A-Z only; other units are unchanged.
char16_t AsciiLower(char16_t c);
Text AsciiLower(TextView text);

bool StartsWith(TextView text, TextView part);
bool EndsWith(TextView text, TextView part);

}  // namespace Parsing
