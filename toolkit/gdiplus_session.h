// GDI+ started once for the process, on first use, and shut down when the
// process ends normally.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <gdiplus.h>

namespace Toolkit {

// Starts GDI+ when it is not running yet; false when it cannot start.
bool EnsureGdiplus();

}  // namespace Toolkit
