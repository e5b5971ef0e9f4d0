// Loading of the system libraries the toolkit uses at run time ("xmllite.dll",
// "Shcore.dll"). A program may install its own loader, for example one that
// checks signatures; the default loads the file from the system directory only.
#pragma once

#include <windows.h>

namespace Toolkit {

// Loads a library by file name (e.g. L"shcore.dll"); null on failure with the
// last error set.
using LibraryLoader = HMODULE (*)(const wchar_t* fileName);

// Replaces the loader; null restores the default. Set before the first window.
void SetLibraryLoader(LibraryLoader loader);

// The library through the current loader. The toolkit keeps what it loads for
// the rest of the process.
HMODULE LoadSystemLibrary(const wchar_t* fileName);

// The exported function as the given pointer type; null when the module is
// null or does not export it.
template <typename Fn>
Fn GetProcedure(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name)))
                : nullptr;
}

}  // namespace Toolkit
