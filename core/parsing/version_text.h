// Product version strings: up to four dot-separated decimal parts (major,
// minor, build, revision), packed into two 32-bit words for comparison.
#pragma once

#include <cstdint>

#include "parsing/text.h"

namespace Parsing {

// Whether the text, with A-Z lower-cased, contains "-beta".
bool IsBetaVersion(TextView version);

// Packs text into high = major << 16 | minor and low = build << 16 | revision.
// Each part is read as a C library's wide-string conversion to a 64-bit number
// reads it (leading blanks, one sign, decimal digits, saturated on overflow;
// no digits give 0) and cut to its low 16 bits; missing parts are 0, text
// after a fourth dot is ignored, and the text ends at its first null.
void ParseVersion(TextView text, uint32_t& high, uint32_t& low);

// Negative, zero or positive as a is older than, equal to or newer than b.
// Only the sign carries meaning.
int CompareVersion(TextView a, TextView b);

}  // namespace Parsing
