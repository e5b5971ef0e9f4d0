// A packed installer that was signed after packing: Authenticode puts its
// certificate table at the very end of the file, after the packed trailer,
// and pads the file with up to 7 zero bytes before the table so that the table
// starts on an 8-byte boundary. The packed layout is then found before the
// table instead of at the end of the file.
#pragma once

#include <windows.h>

namespace InstallUtils {

// Where the packed bytes (program, archive, trailer) of the open file end
// (Parsing::PackedContentEnd over the file's bytes). Moves the file position.
DWORD PackedContentEnd(HANDLE file, DWORD fileSize);

}  // namespace InstallUtils
