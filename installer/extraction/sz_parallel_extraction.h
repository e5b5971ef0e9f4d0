// Extracts the planned items of an open 7z archive on several threads: each
// worker takes the next solid block (largest first), decodes it with the
// streaming block decoder and hands its items to a writer thread of its own.
// Blocks run at once while their decoder memory fits a budget. The calling
// thread creates the folders and the files without data, and reports every
// item once complete, in the order they complete.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "extraction/sz_archive_file.h"
#include "extraction/sz_extraction_plan.h"

struct SzExtractionLimits {
  int threads = 0;  // decoding threads; 0 for one per processor
  uint64_t memoryBudget = uint64_t{96} << 20;  // decoder memory of the blocks run at once
};

struct SzExtractionResult {
  SRes result = SZ_OK;
  std::string failureText;  // reported before the result's own text, if any
  DWORD systemError = 0;    // of the failed archive read or output file call
};

// Calls itemDone(item) on the calling thread for each item once its file is
// complete and checked. archiveFile is a handle of the archive open for
// reading. On a failure, every thread stops at its next step; files complete
// before stay, a part-written one is deleted.
SzExtractionResult RunParallelExtraction(const C7zArchive& archive, HANDLE archiveFile,
                                         const SzExtractionPlan& plan,
                                         const SzExtractionLimits& limits,
                                         const std::function<void(uint32_t item)>& itemDone);
