// Why a 7z archive, or one of its solid blocks, does not decode, in words a
// release engineer acts on: the decoder's result, and for a block whose coder
// chain the decoder does not take, the method or layout at fault by name.
#pragma once

#include <cstdint>
#include <string>

extern "C" {
#include <7z.h>
}

namespace Parsing {

// The decoder's result in words ("CRC error", "damaged data", ...); an
// unknown result as "decoder result N".
std::string SzResultText(SRes result);

// A 7z method identifier by 7-Zip's name for it ("PPMd", "BZip2"), or
// "0x" and the number in hexadecimal when it has none here.
std::string SzMethodName(uint32_t method);

// Why the decoder refuses the block's coder chain: the first coder whose
// method it does not decode ("unsupported method BZip2"), or whose
// properties it does not take ("unsupported properties of LZMA2"), or a
// layout of coders it does not take ("BCJ2 with 2 coders"). For a block the
// decoder takes, the text of SZ_ERROR_UNSUPPORTED.
std::string SzUnsupportedBlockText(const CSzArEx& db, uint32_t block);

}  // namespace Parsing
