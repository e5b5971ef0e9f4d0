// Making archive entry paths safe to append to a destination directory.
#pragma once

#include <cstddef>

#include "parsing/text.h"

namespace Parsing {

// Repeats until nothing changes: drops a leading drive prefix (any character
// followed by ':'), leading '\' and '/', everything up to and including the
// first "\..\", "\../", "/../" or "/..\", the whole path when it ends in "\.."
// or "/..", and a leading ".." component. The
// result never leads outside the directory it is appended to. Used for ZIP and
// 7z item paths alike.
Text MakeSafeArchivePath(Text path);

// Longest entry name, in stored bytes, that the ZIP reader keeps.
constexpr size_t kZipMaxNameBytes = 259;

// The name of a ZIP entry as the reader gives it: the first kZipMaxNameBytes
// stored bytes, up to any null character, made safe. The bytes are UTF-8 when
// the entry says so (utf8Flag, general-purpose bit 11) or when the whole
// stored name is well-formed UTF-8; otherwise they are in the format's
// default code page, IBM 437, as older tools and Windows' own wrote them.
Text ZipEntryName(const unsigned char* stored, size_t length, bool utf8Flag);

}  // namespace Parsing
