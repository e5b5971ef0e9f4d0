// A program that still imports non-KnownDLLs at load time, as the installer
// once did: the check of the programs' imports must refuse it, and a stand-in
// planted beside it must run, which shows that the stand-in tests can fail.
#include <windows.h>
#include <oleacc.h>

#include "gdiplus_headers.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  // Never true when the tests run it; the calls only make the imports.
  if (commandLine != nullptr && commandLine[0] == L'!') {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    return static_cast<int>(::LresultFromObject(IID_IAccessible, 0, nullptr));
  }
  return 0;
}
