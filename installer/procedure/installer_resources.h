// The resources of the installer's own module that an install releases: read
// by the procedure and, before it starts, by the space check.
#pragma once

namespace InstallUtils {

constexpr unsigned short kPayloadResourceId = 133;  // type "ZIP": the 7z payload
constexpr unsigned short kIconArchiveResourceId = 144;  // type "ZIP": a zip holding icon.ico
constexpr unsigned short kLauncherResourceId = 106;  // type "BIN"
constexpr unsigned short kUninstallerResourceId = 107;  // type "BIN"

}  // namespace InstallUtils
