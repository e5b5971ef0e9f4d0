/*
 * Turns the stored description of one block into an SzBlockPlan without reading packed data or
 * allocating anything. PlanSzBlock parses the folder, has CheckSzChain accept only a few fixed
 * stream layouts, then lets PlanCoder size each coder that reads a packed stream and PlanFilter
 * record a filter. The layout check must come first, because the later steps address coders and
 * pack streams by constant index. Checks run in a set order and the first failure is returned, so
 * moving one can change the result code of a bad block.
 */
#include "parsing/sz/sz_block_plan.h"

#include <algorithm>

extern "C" {
#include <LzmaDec.h>
#include <Ppmd7.h>
}

namespace Parsing {
namespace {

// Method identifiers of the 7z format.
constexpr UInt32 kMethodCopy = 0;
constexpr UInt32 kMethodLzma2 = 0x21;
constexpr UInt32 kMethodLzma = 0x30101;
constexpr UInt32 kMethodPpmd = 0x30401;
constexpr UInt32 kMethodBcj2 = 0x303011B;
constexpr UInt32 kMethodDelta = 3;
constexpr UInt32 kMethodArm64 = 0xA;
constexpr UInt32 kMethodRiscv = 0xB;
constexpr UInt32 kMethodX86 = 0x3030103;
constexpr UInt32 kMethodPpc = 0x3030205;
constexpr UInt32 kMethodIa64 = 0x3030401;
constexpr UInt32 kMethodArm = 0x3030501;
constexpr UInt32 kMethodArmt = 0x3030701;
constexpr UInt32 kMethodSparc = 0x3030805;

// LzmaDec.c's table layout: base probabilities plus the literal coders.
constexpr size_t kBaseProbabilities = 1984;
constexpr size_t kLiteralProbabilities = 0x300;
// An LZMA2 stream may change its literal settings between chunks, but lc + lp never exceeds 4, so
// one table sized for 4 serves the whole stream.
constexpr unsigned kLzma2LiteralBits = 4;

bool IsMainMethod(UInt32 method) {
  return method == kMethodCopy || method == kMethodLzma || method == kMethodLzma2 ||
         method == kMethodPpmd;
}

bool IsFilterMethod(UInt32 method) {
  switch (method) {
    case kMethodDelta: case kMethodX86: case kMethodPpc: case kMethodIa64: case kMethodSparc:
    case kMethodArm: case kMethodRiscv: case kMethodArm64: case kMethodArmt:
      return true;
    default:
      return false;
  }
}

bool IsMainCoder(const CSzCoderInfo& coder) {
  return coder.NumStreams == 1 && IsMainMethod(coder.MethodID);
}

}  // namespace

// Judges a method by itself: a method accepted here can still stand in a chain that CheckSzChain
// rejects.
bool IsSzDecodedMethod(uint32_t method) {
  return IsMainMethod(method) || IsFilterMethod(method) || method == kMethodBcj2;
}

// Compares the folder with exact layouts instead of walking its bonds. PlanSzBlock relies on this
// when it picks pack streams by number, so a new layout accepted here needs a matching mapping
// there.
SRes CheckSzChain(const CSzFolder& f) {
  if (f.NumCoders < 1 || f.NumCoders > 4 || !IsMainCoder(f.Coders[0])) return SZ_ERROR_UNSUPPORTED;
  if (f.NumCoders == 1) {
    const bool plain = f.NumPackStreams == 1 && f.PackStreams[0] == 0 && f.NumBonds == 0;
    return plain ? SZ_OK : SZ_ERROR_UNSUPPORTED;
  }
  if (f.NumCoders == 2) {
    const CSzCoderInfo& filter = f.Coders[1];
    // Streams are numbered across the folder: the coder's input is 0 and the filter's is 1. The
    // one bond must therefore feed output 0 into input 1, and the packed bytes must enter at input
    // 0.
    if (filter.NumStreams != 1 || f.NumPackStreams != 1 || f.PackStreams[0] != 0 ||
        f.NumBonds != 1 || f.Bonds[0].InIndex != 1 || f.Bonds[0].OutIndex != 0) {
      return SZ_ERROR_UNSUPPORTED;
    }
    return IsFilterMethod(filter.MethodID) ? SZ_OK : SZ_ERROR_UNSUPPORTED;
  }
  if (f.NumCoders == 4) {
    if (!IsMainCoder(f.Coders[1]) || !IsMainCoder(f.Coders[2]) ||
        f.Coders[3].MethodID != kMethodBcj2 || f.Coders[3].NumStreams != 4) {
      return SZ_ERROR_UNSUPPORTED;
    }
    // Coders 0 to 2 own inputs 0, 1 and 2, and BCJ2 owns 3 to 6. The bonds feed 3, 4 and 5 from
    // coders 2, 1 and 0, which leaves input 6 to be read straight from pack stream 1.
    const bool layout = f.NumPackStreams == 4 && f.PackStreams[0] == 2 && f.PackStreams[1] == 6 &&
                        f.PackStreams[2] == 1 && f.PackStreams[3] == 0 && f.NumBonds == 3 &&
                        f.Bonds[0].InIndex == 5 && f.Bonds[0].OutIndex == 0 &&
                        f.Bonds[1].InIndex == 4 && f.Bonds[1].OutIndex == 1 &&
                        f.Bonds[2].InIndex == 3 && f.Bonds[2].OutIndex == 2;
    return layout ? SZ_OK : SZ_ERROR_UNSUPPORTED;
  }
  // Reached with three coders, a count that has no accepted layout.
  return SZ_ERROR_UNSUPPORTED;
}

namespace {

// The dictionary buffer LzmaDec_Allocate would take for dictionarySize,
// capped by what the coder produces: a stream that fits never wraps.
SRes DictionaryBytes(uint32_t dictionarySize, uint64_t unpackSize, size_t& bytes) {
  // The rounding step is 4 KiB, 1 MiB from a 4 MiB dictionary and 4 MiB from 1 GiB. For example,
  // 5,000,000 rounds up to 5,242,880, but a coder that produces only 100,000 bytes gets 100,000.
  uint64_t mask = (uint64_t{1} << 12) - 1;
  if (dictionarySize >= (uint32_t{1} << 30)) {
    mask = (uint64_t{1} << 22) - 1;
  } else if (dictionarySize >= (uint32_t{1} << 22)) {
    mask = (uint64_t{1} << 20) - 1;
  }
  // Done in 64 bits, as 0xFFFFFFFF rounds up to 4 GiB, which would wrap to 0 in 32 bits.
  const uint64_t rounded = (uint64_t{dictionarySize} + mask) & ~mask;
  const uint64_t wanted = std::min(rounded, unpackSize);
  if (wanted > SIZE_MAX) return SZ_ERROR_MEM;
  bytes = static_cast<size_t>(wanted);
  return SZ_OK;
}

// PPMd's properties as the SDK checks them, and its memory: the model's
// (with the few bytes Ppmd7_Alloc adds to align it), its state, and the
// buffer it decodes into.
SRes PlanPpmd(uint64_t unpackSize, size_t pieceSize, SzCoderPlan& plan) {
  // One byte of model order, then the memory size as a little-endian 32-bit value.
  if (plan.propsSize != 5) return SZ_ERROR_UNSUPPORTED;
  plan.ppmdOrder = plan.props[0];
  plan.ppmdMemory = plan.props[1] | uint32_t{plan.props[2]} << 8 | uint32_t{plan.props[3]} << 16 |
                    uint32_t{plan.props[4]} << 24;
  if (plan.ppmdOrder < PPMD7_MIN_ORDER || plan.ppmdOrder > PPMD7_MAX_ORDER ||
      plan.ppmdMemory < PPMD7_MIN_MEM_SIZE || plan.ppmdMemory > PPMD7_MAX_MEM_SIZE) {
    return SZ_ERROR_UNSUPPORTED;
  }
  // The middle term pads the memory to a multiple of 4: 65,537 gives 3 and 65,536 gives 0.
  const uint64_t model = uint64_t{plan.ppmdMemory} + ((4 - plan.ppmdMemory) & 3) + sizeof(CPpmd7);
  if (model > SIZE_MAX) return SZ_ERROR_MEM;
  plan.modelBytes = static_cast<size_t>(model);
  plan.outputBytes = static_cast<size_t>(std::min<uint64_t>(unpackSize, pieceSize));
  return SZ_OK;
}

// Fills the fields common to all methods before the switch, since the method cases and PlanPpmd
// read props and propsSize from the plan. props points into the archive database and is not
// copied, so the database must outlive the plan.
SRes PlanCoder(const CSzCoderInfo& coder, const Byte* propsData, uint64_t packOffset,
               uint64_t packSize, uint64_t unpackSize, size_t pieceSize, SzCoderPlan& plan) {
  plan.props = propsData + coder.PropsOffset;
  plan.propsSize = coder.PropsSize;
  plan.packOffset = packOffset;
  plan.packSize = packSize;
  plan.unpackSize = unpackSize;
  plan.inputBytes = static_cast<size_t>(std::min<uint64_t>(packSize, kSzInputBufferSize));
  switch (coder.MethodID) {
    case kMethodCopy:
      plan.method = SzMethod::kCopy;
      // A copy cannot change the length, so differing sizes mean a damaged description.
      return packSize == unpackSize ? SZ_OK : SZ_ERROR_DATA;
    case kMethodLzma: {
      plan.method = SzMethod::kLzma;
      CLzmaProps props;
      const SRes result = LzmaProps_Decode(&props, plan.props, plan.propsSize);
      if (result != SZ_OK) return result;
      // With lc = 3 and lp = 0 this is 1984 + 768 * 8 = 8128 entries.
      plan.probabilityBytes =
          (kBaseProbabilities + (kLiteralProbabilities << (props.lc + props.lp))) * sizeof(CLzmaProb);
      return DictionaryBytes(props.dicSize, unpackSize, plan.dictionaryBytes);
    }
    case kMethodLzma2: {
      plan.method = SzMethod::kLzma2;
      if (plan.propsSize != 1) return SZ_ERROR_DATA;
      const unsigned prop = plan.props[0];
      if (prop > 40) return SZ_ERROR_UNSUPPORTED;
      // Even values give a power of two and odd ones half as much again: 24 gives 2 << 23 = 16
      // MiB, 25 gives 3 << 23 = 24 MiB. 40 is handled apart because 2 << 31 does not fit in 32
      // bits.
      const uint32_t dictionary =
          prop == 40 ? 0xFFFFFFFF : (uint32_t{2} | (prop & 1)) << (prop / 2 + 11);
      plan.probabilityBytes =
          (kBaseProbabilities + (kLiteralProbabilities << kLzma2LiteralBits)) * sizeof(CLzmaProb);
      return DictionaryBytes(dictionary, unpackSize, plan.dictionaryBytes);
    }
    case kMethodPpmd:
      plan.method = SzMethod::kPpmd;
      return PlanPpmd(unpackSize, pieceSize, plan);
    default:
      return SZ_ERROR_UNSUPPORTED;
  }
}

// The filter's properties, checked as the SDK checks them.
SRes PlanFilter(const CSzCoderInfo& coder, const Byte* propsData, SzBlockPlan& plan) {
  const Byte* props = propsData + coder.PropsOffset;
  switch (coder.MethodID) {
    case kMethodDelta:
      if (coder.PropsSize != 1) return SZ_ERROR_UNSUPPORTED;
      plan.filter = SzFilter::kDelta;
      // The byte stores the distance less one, so 0 to 255 means 1 to 256.
      plan.deltaDistance = unsigned{props[0]} + 1;
      return SZ_OK;
    case kMethodArm64:
    case kMethodRiscv: {
      // A mask of the low bits that must be clear in a start address: multiples of 4 for ARM64, of
      // 2 for RISC-V. With no properties, filterPc keeps its reset value of 0.
      const UInt32 alignment = coder.MethodID == kMethodArm64 ? 3 : 1;
      if (coder.PropsSize == 4) {
        plan.filterPc = props[0] | uint32_t{props[1]} << 8 | uint32_t{props[2]} << 16 |
                        uint32_t{props[3]} << 24;
        if ((plan.filterPc & alignment) != 0) return SZ_ERROR_UNSUPPORTED;
      } else if (coder.PropsSize != 0) {
        return SZ_ERROR_UNSUPPORTED;
      }
      plan.filter = coder.MethodID == kMethodArm64 ? SzFilter::kArm64 : SzFilter::kRiscv;
      return SZ_OK;
    }
    default:
      break;
  }
  // The remaining branch filters take no properties, so their filterPc stays 0.
  if (coder.PropsSize != 0) return SZ_ERROR_UNSUPPORTED;
  switch (coder.MethodID) {
    case kMethodX86: plan.filter = SzFilter::kX86; return SZ_OK;
    case kMethodPpc: plan.filter = SzFilter::kPpc; return SZ_OK;
    case kMethodIa64: plan.filter = SzFilter::kIa64; return SZ_OK;
    case kMethodSparc: plan.filter = SzFilter::kSparc; return SZ_OK;
    case kMethodArm: plan.filter = SzFilter::kArm; return SZ_OK;
    case kMethodArmt: plan.filter = SzFilter::kArmt; return SZ_OK;
    default: return SZ_ERROR_UNSUPPORTED;
  }
}

}  // namespace

uint64_t SzBlockPlan::MemoryBytes() const {
  // Summed in 64 bits so that several large buffers cannot wrap the total where size_t is 32 bits.
  uint64_t total = uint64_t{rcInputBytes} + outputBytes;
  for (unsigned i = 0; i < coderCount; ++i) {
    total += uint64_t{coders[i].inputBytes} + coders[i].dictionaryBytes +
             coders[i].probabilityBytes + coders[i].modelBytes + coders[i].outputBytes;
  }
  return total;
}

// The plan is reset first and filled step by step, so after a failure it may be partly filled; use
// it only on SZ_OK.
SRes PlanSzBlock(const CSzArEx& db, uint32_t block, size_t pieceSize, SzBlockPlan& plan) {
  plan = SzBlockPlan();
  if (block >= db.db.NumFolders) return SZ_ERROR_FAIL;
  const CSzAr& ar = db.db;
  const Byte* propsData = ar.CodersData + ar.FoCodersOffsets[block];
  CSzData description;
  description.Data = propsData;
  description.Size = ar.FoCodersOffsets[size_t{block} + 1] - ar.FoCodersOffsets[block];
  CSzFolder folder;
  const SRes parsed = SzGetNextFolderItem(&folder, &description);
  if (parsed != SZ_OK) return parsed;
  // The parser must use up exactly the bytes up to the next folder's offset, and the final output
  // stream it finds must be the one the database recorded.
  if (description.Size != 0 || folder.UnpackStream != ar.FoToMainUnpackSizeIndex[block]) {
    return SZ_ERROR_FAIL;
  }
  const SRes supported = CheckSzChain(folder);
  if (supported != SZ_OK) return supported;

  plan.unpackSize = SzAr_GetFolderUnpackSize(&ar, block);
  const UInt64* unpackSizes = ar.CoderUnpackSizes + ar.FoToCoderUnpackSizes[block];
  const UInt64* packPositions = ar.PackPositions + ar.FoStartPackStreamIndex[block];
  auto packOffset = [&](unsigned stream) { return db.dataPos + packPositions[stream]; };
  // Positions are cumulative, so a size is the gap to the next entry: positions 0, 100, 250 give
  // stream 1 an offset of 100 and a size of 150.
  auto packSize = [&](unsigned stream) { return packPositions[stream + 1] - packPositions[stream]; };
  const uint64_t outputBytes = std::min<uint64_t>(plan.unpackSize, pieceSize);

  if (folder.NumCoders != 4) {
    plan.coderCount = 1;
    // The block's size also serves as the coder's when a filter follows, because these filters
    // keep the length.
    SRes result = PlanCoder(folder.Coders[0], propsData, packOffset(0), packSize(0),
                            plan.unpackSize, pieceSize, plan.coders[0]);
    if (result == SZ_OK && folder.NumCoders == 2) {
      result = PlanFilter(folder.Coders[1], propsData, plan);
      plan.outputBytes = static_cast<size_t>(outputBytes);
    }
    return result;
  }

  // BCJ2: folder coder 2 is the main stream (pack stream 0), coder 1 the
  // call stream (pack stream 2), coder 0 the jump stream (pack stream 3);
  // pack stream 1 is the range coder's.
  plan.bcj2 = true;
  plan.coderCount = 3;
  static constexpr unsigned kFolderCoder[3] = {2, 1, 0};
  static constexpr unsigned kPackStream[3] = {0, 2, 3};
  // In the order the SDK meets them: the jump, call and then main coder.
  for (int i = 2; i >= 0; --i) {
    const unsigned ci = kFolderCoder[i];
    // The main stream is only part of the merged output, so it cannot exceed the block. This is
    // tested before the main coder's own properties, and so decides which code is returned.
    if (ci == 2 && unpackSizes[ci] > plan.unpackSize) return SZ_ERROR_PARAM;
    const SRes result = PlanCoder(folder.Coders[ci], propsData, packOffset(kPackStream[i]),
                                  packSize(kPackStream[i]), unpackSizes[ci], pieceSize,
                                  plan.coders[i]);
    if (result != SZ_OK) return result;
  }
  plan.rcOffset = packOffset(1);
  plan.rcSize = packSize(1);
  plan.rcInputBytes = static_cast<size_t>(std::min<uint64_t>(plan.rcSize, kSzInputBufferSize));
  const uint64_t main = plan.coders[0].unpackSize;
  const uint64_t call = plan.coders[1].unpackSize;
  const uint64_t jump = plan.coders[2].unpackSize;
  // Sizes the whole-block decoder's SizeT buffers could not hold.
  if (call > SIZE_MAX || jump > SIZE_MAX || plan.rcSize > SIZE_MAX) return SZ_ERROR_MEM;
  // Call and jump streams hold whole 32-bit values, and BCJ2 puts each of their bytes back into
  // the output: main 1000, call 40 and jump 8 must make a block of 1048. The last two comparisons
  // catch sums that wrapped past 64 bits and matched by chance.
  if ((call & 3) != 0 || (jump & 3) != 0 || main + call + jump != plan.unpackSize ||
      main + call < main || main + call + jump < main + call) {
    return SZ_ERROR_DATA;
  }
  plan.outputBytes = static_cast<size_t>(outputBytes);
  return SZ_OK;
}

}  // namespace Parsing
