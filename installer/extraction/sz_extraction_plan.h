// What extracting a 7z archive will do, worked out before anything is
// written: every item's output path and report text, its time and attribute
// values, the folders to create and the solid blocks to decode. Made on one
// thread; read-only while the extraction's threads run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "extraction/sz_archive_file.h"

struct SzItemPlan {
  std::wstring path;        // the output path, '\'-separated
  std::string reportText;   // as reported: UTF-8, '/'-separated, a folder ends in '/'
  bool directory = false;
  // The item's bytes are checked on their own (the item has a CRC, or its
  // block has none), so its file counts as extracted once written.
  bool checkedAlone = true;
  uint32_t block = Parsing::SzArchive::kNoBlock;
  bool hasModified = false;
  bool hasCreated = false;
  bool hasAttributes = false;
  uint64_t modified = 0;  // 100-nanosecond units since 1601, as a FILETIME holds them
  uint64_t created = 0;
  DWORD attributes = 0;  // the Windows bits only
};

struct SzExtractionPlan {
  std::vector<SzItemPlan> items;   // by item number
  std::vector<std::wstring> folders;  // to create, parents first
  std::vector<uint32_t> blocks;    // holding items, the largest first
};

// Plans the extraction of an open archive into root ('/'-separated). Item
// paths are made safe as ZIP entry names are. SZ_OK, SZ_ERROR_MEM, or
// SZ_ERROR_FAIL with failure set when an item's path holds a device name or
// a ':' (nothing is written for such an archive).
SRes PlanExtraction(const C7zArchive& archive, const std::wstring& root, SzExtractionPlan& plan,
                    std::string& failure);
