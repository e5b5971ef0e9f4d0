# What the two MinGW-w64 toolchain files share, once they have named
# CMAKE_SYSTEM_PROCESSOR and TAVIK_TRIPLET: the posix-thread-model GCC (the
# one whose libstdc++ has std::thread and std::mutex), and libraries and
# headers from the cross toolchain's own root only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${TAVIK_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVIK_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER  ${TAVIK_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TAVIK_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
