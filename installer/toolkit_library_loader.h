// The loader the installer hands the window toolkit: the system libraries it
// loads by name (XmlLite, Shcore) come from the system directory and only
// after their signature has been verified.
#pragma once

#include <windows.h>

namespace InstallUtils {

// Utils::LoadMicrosoftSystem32Dll of fileName. Under Wine, whose system
// libraries carry no signature at all, the library is loaded from the system
// directory by its full path without the check (logged once per library).
HMODULE LoadToolkitLibrary(const wchar_t* fileName);

}  // namespace InstallUtils
