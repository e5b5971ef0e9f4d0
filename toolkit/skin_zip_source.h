// The skin source over a zip archive held in memory.
#pragma once

#include <cstddef>
#include <memory>

#include "skin_source.h"

namespace Toolkit {

// A source reading entries of the archive at data (size bytes, kept alive by
// the caller); null when the archive cannot be opened.
std::shared_ptr<const ISkinSource> OpenZipSkinSource(const void* data, size_t size);

}  // namespace Toolkit
