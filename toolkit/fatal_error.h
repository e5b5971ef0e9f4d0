// The end of a process whose window cannot be built: an error box captioned
// "Duilib", then exit code 1.
#pragma once

#include <string>

namespace Toolkit {

[[noreturn]] void FatalLayoutError(const std::wstring& description);

}  // namespace Toolkit
