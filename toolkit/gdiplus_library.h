// GDI+ loaded by the toolkit itself instead of imported: gdiplus.dll is not
// one of the libraries Windows always takes from its own folder, so an import
// would be looked up beside the program before the program could restrict
// the search. The toolkit defines the flat GDI+ functions that the classes of
// <gdiplus.h> call; each forwards to gdiplus.dll once it is loaded here.
#pragma once

namespace Toolkit {

// Loads gdiplus.dll through LoadSystemLibrary (the program's loader, see
// system_library.h) and finds every GDI+ function the toolkit uses. All or
// nothing: true when all were found; otherwise logs the cause once
// (LogLevel::Error) and returns false. Until a call has succeeded every GDI+
// function answers GdiplusNotInitialized (GdipAlloc null, the void ones do
// nothing) without calling anything. Called by the GDI+ session before
// GdiplusStartup; the library stays loaded for the rest of the process.
bool LoadGdiplusLibrary();

}  // namespace Toolkit
