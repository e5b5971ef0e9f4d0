# Third-party libraries. Nothing here is committed: zlib comes from Debian's
# MinGW package, cJSON and the LZMA SDK from Debian source packages unpacked by
# scripts/fetch-sources.sh, GoogleTest from /usr/src/googletest.

set(TAVIK_THIRD_PARTY_DIR "${PROJECT_SOURCE_DIR}/third_party/src" CACHE PATH
    "Folder holding the unpacked cjson and 7zip source packages")
set(TAVIK_GOOGLETEST_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources")

set(_cjson_dir "${TAVIK_THIRD_PARTY_DIR}/cjson")
set(_lzma_dir "${TAVIK_THIRD_PARTY_DIR}/7zip/C")
foreach(_required "${_cjson_dir}/cJSON.c" "${_lzma_dir}/7zDec.c")
  if(NOT EXISTS "${_required}")
    message(FATAL_ERROR "${_required} is missing: run scripts/fetch-sources.sh first")
  endif()
endforeach()

# Third-party code is compiled with its own warnings silenced: our -Werror
# applies to our code only.
function(tavik_quiet_third_party target)
  target_compile_options(${target} PRIVATE -w)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
endfunction()

# zlib: the static archive, never the import library of zlib1.dll.
find_library(TAVIK_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(TAVIK_ZLIB_INCLUDE zlib.h REQUIRED)
add_library(tavik_zlib STATIC IMPORTED GLOBAL)
set_target_properties(tavik_zlib PROPERTIES
  IMPORTED_LOCATION "${TAVIK_ZLIB_STATIC}"
  INTERFACE_INCLUDE_DIRECTORIES "${TAVIK_ZLIB_INCLUDE}")
file(STRINGS "${TAVIK_ZLIB_INCLUDE}/zlib.h" _zlib_line REGEX "#define ZLIB_VERSION \"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" TAVIK_ZLIB_VERSION "${_zlib_line}")

# cJSON
add_library(tavik_cjson STATIC "${_cjson_dir}/cJSON.c")
target_include_directories(tavik_cjson SYSTEM PUBLIC "${_cjson_dir}")
tavik_quiet_third_party(tavik_cjson)
file(STRINGS "${_cjson_dir}/cJSON.h" _cjson_lines REGEX "#define CJSON_VERSION_(MAJOR|MINOR|PATCH) ")
set(TAVIK_CJSON_VERSION "")
foreach(_l IN LISTS _cjson_lines)
  string(REGEX REPLACE ".* ([0-9]+)$" "\\1" _n "${_l}")
  string(APPEND TAVIK_CJSON_VERSION ".${_n}")
endforeach()
string(SUBSTRING "${TAVIK_CJSON_VERSION}" 1 -1 TAVIK_CJSON_VERSION)

# LZMA SDK: the C 7z decoder with every coder it offers.
include("${CMAKE_CURRENT_LIST_DIR}/LzmaSources.cmake")
list(TRANSFORM TAVIK_LZMA_SOURCE_NAMES PREPEND "${_lzma_dir}/" OUTPUT_VARIABLE _lzma_sources)
add_library(tavik_lzma STATIC ${_lzma_sources})
target_include_directories(tavik_lzma SYSTEM PUBLIC "${_lzma_dir}")
target_compile_definitions(tavik_lzma PUBLIC UNICODE _UNICODE PRIVATE ${TAVIK_LZMA_DEFINITIONS})
tavik_quiet_third_party(tavik_lzma)
file(STRINGS "${_lzma_dir}/7zVersion.h" _lzma_line REGEX "#define MY_VERSION_NUMBERS ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" TAVIK_LZMA_VERSION "${_lzma_line}")

message(STATUS "Dependencies: zlib ${TAVIK_ZLIB_VERSION} (${TAVIK_ZLIB_STATIC}), "
               "cJSON ${TAVIK_CJSON_VERSION}, LZMA SDK ${TAVIK_LZMA_VERSION}")

# GoogleTest, cross-compiled like everything else.
if(TAVIK_BUILD_TESTS)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory("${TAVIK_GOOGLETEST_DIR}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  file(READ "${TAVIK_GOOGLETEST_DIR}/CMakeLists.txt" _gt_cmake)
  string(REGEX MATCH "GOOGLETEST_VERSION ([0-9.]+)" _gt_match "${_gt_cmake}")
  message(STATUS "Dependencies: GoogleTest ${CMAKE_MATCH_1} (${TAVIK_GOOGLETEST_DIR})")
endif()
