/*
 * Puts decoder results and refused blocks into short phrases for error messages. For a refused
 * block it parses the folder description again and looks for the cause in a fixed order: a method
 * that is not decoded, then the arrangement of the coders, then their properties. The first check
 * that fails supplies the text. A block that cannot be parsed, or that passes them all, gets the
 * general phrase for SZ_ERROR_UNSUPPORTED.
 */
#include "parsing/sz/sz_failure_text.h"

#include <cstdio>

#include "parsing/sz/sz_block_plan.h"

namespace Parsing {
namespace {

constexpr uint32_t kMethodBcj2 = 0x303011B;

struct MethodName {
  uint32_t id;
  const char* name;
};

// 7-Zip's names of the methods a 7z archive may declare.
constexpr MethodName kMethodNames[] = {
    {0x0, "Copy"},          {0x3, "Delta"},         {0xA, "ARM64"},
    {0xB, "RISCV"},         {0x21, "LZMA2"},        {0x20302, "Swap2"},
    {0x20304, "Swap4"},     {0x30101, "LZMA"},      {0x3030103, "BCJ"},
    {0x303011B, "BCJ2"},    {0x3030205, "PPC"},     {0x3030401, "IA64"},
    {0x3030501, "ARM"},     {0x3030701, "ARMT"},    {0x3030805, "SPARC"},
    {0x30401, "PPMd"},      {0x40108, "Deflate"},   {0x40109, "Deflate64"},
    {0x40202, "BZip2"},     {0x6F10701, "7zAES"},   {0x4F71101, "ZSTD"},
    {0x4F71102, "Brotli"},  {0x4F71104, "LZ4"},     {0x4F71105, "LZ5"},
    {0x4F71106, "Lizard"},
};

// Lists the coders in the order the folder stores them, so LZMA followed by BCJ gives "LZMA, BCJ".
std::string ChainText(const CSzFolder& folder) {
  std::string text;
  for (uint32_t i = 0; i < folder.NumCoders; ++i) {
    if (i > 0) text += ", ";
    text += SzMethodName(folder.Coders[i].MethodID);
  }
  return text;
}

}  // namespace

std::string SzResultText(SRes result) {
  switch (result) {
    case SZ_OK: return "no error";
    case SZ_ERROR_DATA: return "damaged data";
    case SZ_ERROR_MEM: return "not enough memory";
    case SZ_ERROR_CRC: return "CRC error";
    case SZ_ERROR_UNSUPPORTED: return "unsupported by the decoder";
    case SZ_ERROR_PARAM: return "sizes that do not hold together";
    case SZ_ERROR_INPUT_EOF: return "the archive ends early";
    case SZ_ERROR_READ: return "read error";
    case SZ_ERROR_FAIL: return "inconsistent archive description";
    case SZ_ERROR_ARCHIVE: return "damaged archive header";
    case SZ_ERROR_NO_ARCHIVE: return "not a 7z archive";
    default: return "decoder result " + std::to_string(result);
  }
}

std::string SzMethodName(uint32_t method) {
  for (const MethodName& known : kMethodNames) {
    if (known.id == method) return known.name;
  }
  // The longest result is "0x", eight digits and the terminator, 11 bytes, so 16 always hold it.
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(method));
  return hex;
}

std::string SzUnsupportedBlockText(const CSzArEx& db, uint32_t block) {
  const std::string fallback = SzResultText(SZ_ERROR_UNSUPPORTED);
  // Must come before the offset lookups, which are indexed by block.
  if (block >= db.db.NumFolders) return fallback;
  const CSzAr& ar = db.db;
  CSzData description;
  description.Data = ar.CodersData + ar.FoCodersOffsets[block];
  // A description ends where the next one starts: with offsets 0, 5 and 12, block 1 is the 7 bytes
  // from 5.
  description.Size = ar.FoCodersOffsets[size_t{block} + 1] - ar.FoCodersOffsets[block];
  CSzFolder folder;
  if (SzGetNextFolderItem(&folder, &description) != SZ_OK) return fallback;
  for (uint32_t i = 0; i < folder.NumCoders; ++i) {
    if (!IsSzDecodedMethod(folder.Coders[i].MethodID)) {
      return "unsupported method " + SzMethodName(folder.Coders[i].MethodID);
    }
  }
  if (CheckSzChain(folder) != SZ_OK) {
    for (uint32_t i = 0; i < folder.NumCoders; ++i) {
      // With exactly four coders the count is not the problem, so the whole chain is listed
      // instead.
      if (folder.Coders[i].MethodID == kMethodBcj2 && folder.NumCoders != 4) {
        return "BCJ2 with " + std::to_string(folder.NumCoders) +
               (folder.NumCoders == 1 ? " coder" : " coders");
      }
    }
    return "unsupported coder chain (" + ChainText(folder) + ")";
  }
  SzBlockPlan plan;
  // Only this result points at the properties; any other outcome of the planning falls through to
  // the general phrase.
  if (PlanSzBlock(db, block, 1, plan) == SZ_ERROR_UNSUPPORTED) {
    return "unsupported coder properties (" + ChainText(folder) + ")";
  }
  return fallback;
}

}  // namespace Parsing
