// The process's skin source: the one place layouts and images are read from.
// Set on the main thread before the first window; read from any thread.
#pragma once

#include <memory>
#include <string>

#include "skin_source.h"

namespace Toolkit {

// Null removes the source.
void SetCurrentSkinSource(std::shared_ptr<const ISkinSource> source);

// A file of the current skin source; false when there is none or the file
// cannot be read.
bool ReadCurrentSkinFile(const std::wstring& name, std::string& bytes);

// For error messages: the source's description, or "no skin source".
std::wstring DescribeCurrentSkinSource();

}  // namespace Toolkit
