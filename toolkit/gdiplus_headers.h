// GDI+'s header needs the Windows and COM declarations before it.
#pragma once

// clang-format off
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
// clang-format on
