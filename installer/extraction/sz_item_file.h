// The file of one extracted 7z item: created, written, then given its times
// and attributes. Each step answers false with the failure's report text and
// the system error of the call that failed, read right after that call.
#pragma once

#include <string>

#include "base/unique_resource.h"
#include "extraction/sz_extraction_plan.h"

struct SzFileFailure {
  std::string text;
  DWORD error = 0;
};

// Creates (or empties) the item's file. Only a file on disk counts, never a
// device that took the name.
bool CreateItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, SzFileFailure& failure);
bool WriteItemBytes(HANDLE file, const Byte* data, size_t size, SzFileFailure& failure);
// Sets the item's times and attributes and closes the file.
bool CompleteItemFile(const SzItemPlan& item, Utils::UniqueHandle& file, SzFileFailure& failure);
