// Command-line options read by the installer's windows.
#pragma once

#include <string>

namespace InstallUI {

// The "dpiaware" value that turns DPI awareness off: exactly "false", "no" or
// "0" (case-sensitive).
bool IsDpiAwareOff(const std::wstring& value);

}  // namespace InstallUI
