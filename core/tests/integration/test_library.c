/* A small library that the safe-loading tests place in the system directory,
   unsigned and signed. */
__declspec(dllexport) int TavikTestLibraryAnswer(void) { return 42; }
