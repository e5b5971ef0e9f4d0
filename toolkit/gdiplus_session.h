// GDI+ started once for the process, on first use, and shut down when the
// process ends normally.
#pragma once

#include <windows.h>

#include "gdiplus_headers.h"

namespace Toolkit {

// Starts GDI+ when it is not running yet (loading gdiplus.dll first, see
// gdiplus_library.h); false, logged once, when it cannot start.
bool EnsureGdiplus();

}  // namespace Toolkit
