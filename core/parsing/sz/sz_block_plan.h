// What a solid block's coder chain is, read from the archive database and
// checked by the same rules as the LZMA SDK's whole-block decoder: the coders,
// where each reads its packed bytes, how much each produces, and the memory a
// streaming decode of it takes.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
#include <7z.h>
}

namespace Parsing {

enum class SzMethod { kCopy, kLzma, kLzma2, kPpmd };

enum class SzFilter { kNone, kDelta, kX86, kPpc, kIa64, kSparc, kArm, kArmt, kArm64, kRiscv };

// One coder that reads a packed stream: a copy, LZMA, LZMA2 or PPMd.
struct SzCoderPlan {
  SzMethod method = SzMethod::kCopy;
  const Byte* props = nullptr;
  unsigned propsSize = 0;
  uint64_t packOffset = 0;  // from the start of the archive
  uint64_t packSize = 0;
  uint64_t unpackSize = 0;
  size_t inputBytes = 0;       // the packed stream's read buffer
  size_t dictionaryBytes = 0;  // LZMA/LZMA2: the circular dictionary
  size_t probabilityBytes = 0;
  // PPMd: its model's order and memory, the bytes its state and model take,
  // and the buffer it decodes into.
  unsigned ppmdOrder = 0;
  uint32_t ppmdMemory = 0;
  size_t modelBytes = 0;
  size_t outputBytes = 0;
};

struct SzBlockPlan {
  uint64_t unpackSize = 0;
  // One coder, or for BCJ2 the main, call and jump coders in that order.
  unsigned coderCount = 0;
  SzCoderPlan coders[3];
  // BCJ2: its range coder stream is read as stored.
  bool bcj2 = false;
  uint64_t rcOffset = 0;
  uint64_t rcSize = 0;
  size_t rcInputBytes = 0;
  // A filter after the single coder.
  SzFilter filter = SzFilter::kNone;
  uint32_t filterPc = 0;
  unsigned deltaDistance = 0;
  // The buffer the filter or the BCJ2 decoder writes into.
  size_t outputBytes = 0;

  // Everything a streaming decode allocates.
  uint64_t MemoryBytes() const;
};

// The bytes read from a packed stream at a time.
constexpr size_t kSzInputBufferSize = size_t{1} << 18;
// Bytes a branch filter may hold back until the instruction they start is
// complete.
constexpr size_t kSzFilterTailSize = 16;

// Whether the decoder decodes the 7z method as a coder or a filter of a
// chain, whatever its properties.
bool IsSzDecodedMethod(uint32_t method);

// SZ_OK when the folder's coders and streams form a chain the SDK's decoder
// takes (one coder; a coder and a filter; BCJ2 over three coders and a
// stored range-coder stream), else SZ_ERROR_UNSUPPORTED. Properties are not
// looked at.
SRes CheckSzChain(const CSzFolder& folder);

// SZ_OK with the block's plan, or the result the SDK's decoder gives for the
// block's description before it decodes: SZ_ERROR_UNSUPPORTED for a chain or
// property it does not decode, SZ_ERROR_FAIL for a description that does not
// match the database, SZ_ERROR_DATA or SZ_ERROR_PARAM for sizes that do not
// hold together, SZ_ERROR_MEM for a dictionary this process cannot address.
// pieceSize is the most bytes one output piece holds.
SRes PlanSzBlock(const CSzArEx& db, uint32_t block, size_t pieceSize, SzBlockPlan& plan);

}  // namespace Parsing
