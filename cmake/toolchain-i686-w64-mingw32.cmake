# Cross-compiles for i686 Windows with MinGW-w64 GCC, posix thread model.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TAVIK_TRIPLET i686-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake")
