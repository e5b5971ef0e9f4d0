#include "skin_zip_source.h"

#include "log_sink.h"

namespace Toolkit {

// The archive reader of the core is not available yet in this build.
std::shared_ptr<const ISkinSource> OpenZipSkinSource(const void*, size_t) {
  ToolkitLog(LogLevel::Error, L"Toolkit::OpenZipSkinSource, zip skins are not supported yet");
  return nullptr;
}

}  // namespace Toolkit
