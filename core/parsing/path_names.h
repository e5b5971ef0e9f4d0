// Checks for names that come from outside the program (the configuration, a
// manifest, archive entries) before they are joined to a folder: each must
// name an ordinary file inside that folder, never a device such as CON, an
// alternate data stream ("file:stream") or a place outside the folder.
#pragma once

#include "parsing/text.h"

namespace Parsing {

// '\\' and '/' both separate path components.
inline bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Whether the component names a DOS device in every folder: CON, PRN, AUX,
// NUL, COM1-COM9 or LPT1-LPT9 (also with a superscript 1-3), in any letter
// case, alone or followed by an extension or by trailing dots and spaces
// ("nul.txt", "CON .log", "aux. ").
bool IsReservedDeviceName(TextView component);

// Whether name is exactly one non-empty path component: no '\', '/' or ':',
// not "." or ".." (nor any other name of only dots and spaces, which Windows
// trims to one of them), and not a device name.
bool IsSinglePathComponent(TextView name);

// Whether a relative path holds a ':' anywhere (a drive or a data stream) or a
// device name as any of its components ('\' and '/' both separate them).
bool HasDeviceOrStreamName(TextView path);

// Whether path, joined to a folder, names something inside that folder: not
// empty, no leading separator, no ':', and no component that is ".." (or
// another run of dots and spaces other than ".") or a device name. Subfolders
// ("bin\\app.exe") are allowed.
bool IsPathInsideFolder(TextView path);

}  // namespace Parsing
