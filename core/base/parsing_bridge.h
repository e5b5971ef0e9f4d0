// The parsing core's rules on the programs' wide strings. The parsing core
// works on UTF-16 text with the standard library alone (so that it builds and
// is fuzzed natively); the programs hold wide strings. On Windows both hold
// UTF-16 code units of the same size, so each conversion is a copy unit by
// unit. Everything here only converts and forwards: the rules themselves live
// in parsing/ (text, argument quoting, path names, JSON).
#pragma once

#include <string>
#include <string_view>

#include "parsing/json_util.h"
#include "parsing/text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide strings hold UTF-16 code units");

namespace Utils {

inline std::wstring ToWide(Parsing::TextView text) { return std::wstring(text.begin(), text.end()); }
inline Parsing::Text ToText(std::wstring_view text) { return Parsing::Text(text.begin(), text.end()); }

// Passing arguments on to another program so that they arrive as given:
// the argument written for a command line
// so that CommandLineToArgvW reads it back unchanged.
std::wstring QuoteArgument(const std::wstring& argument);

// Checks for names that come from outside the program (the configuration, a
// manifest, archive entries) before they are joined to a folder: each must
// name an ordinary file inside that folder, never a device such as CON, an
// alternate data stream ("file:stream") or a place outside the folder.

// Whether the component names a DOS device in every folder: CON, PRN, AUX,
// NUL, COM1-COM9 or LPT1-LPT9 (also with a superscript 1-3), in any letter
// case, alone or followed by an extension or by trailing dots and spaces
// ("nul.txt", "CON .log", "aux. ").
bool IsReservedDeviceName(const std::wstring& component);

// Whether name is exactly one non-empty path component: no '\', '/' or ':',
// not "." or ".." (nor any other name of only dots and spaces, which Windows
// trims to one of them), and not a device name.
bool IsSinglePathComponent(const std::wstring& name);

// Whether a relative path holds a ':' anywhere (a drive or a data stream) or a
// device name as any of its components ('\' and '/' both separate them).
bool HasDeviceOrStreamName(const std::wstring& path);

// Whether path, joined to a folder, names something inside that folder: not
// empty, no leading separator, no ':', and no component that is ".." (or
// another run of dots and spaces other than ".") or a device name. Subfolders ("bin\\app.exe") are allowed.
bool IsPathInsideFolder(const std::wstring& path);

// The parsing core's cJSON helpers under the names the programs use.
using Parsing::GetJsonIntMember;
using Parsing::GetJsonStringMember;
using Parsing::JsonDeleter;
using Parsing::JsonPtr;
using Parsing::ParseDecimalPrefix;
using Parsing::ParseJson;

}  // namespace Utils
