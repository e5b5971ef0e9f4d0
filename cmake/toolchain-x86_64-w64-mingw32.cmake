# Cross-compiles for x86_64 Windows with MinGW-w64 GCC, posix thread model.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TAVIK_TRIPLET x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake")
