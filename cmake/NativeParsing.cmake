# The parsing core (core/parsing) built for the build machine, with the same
# cJSON and LZMA SDK sources as the Windows programs and Debian's zlib: for
# the fuzz targets (fuzz/) and the payload check the build runs
# (tools/payload_check/). The including project sets TAVIK_SOURCE_DIR and
# TAVIK_THIRD_PARTY_DIR, and its own compile options first.
add_library(tavik_native_cjson STATIC "${TAVIK_THIRD_PARTY_DIR}/cjson/cJSON.c")
target_include_directories(tavik_native_cjson SYSTEM PUBLIC "${TAVIK_THIRD_PARTY_DIR}/cjson")
target_compile_options(tavik_native_cjson PRIVATE -w)

include("${CMAKE_CURRENT_LIST_DIR}/LzmaSources.cmake")
list(TRANSFORM TAVIK_LZMA_SOURCE_NAMES PREPEND "${TAVIK_THIRD_PARTY_DIR}/7zip/C/"
     OUTPUT_VARIABLE _lzma_sources)
add_library(tavik_native_lzma STATIC ${_lzma_sources})
target_include_directories(tavik_native_lzma SYSTEM PUBLIC "${TAVIK_THIRD_PARTY_DIR}/7zip/C")
target_compile_definitions(tavik_native_lzma PRIVATE ${TAVIK_LZMA_DEFINITIONS})
target_compile_options(tavik_native_lzma PRIVATE -w)

find_package(ZLIB REQUIRED)

include("${TAVIK_SOURCE_DIR}/core/parsing/sources.cmake")
add_library(tavik_native_parsing STATIC ${TAVIK_PARSING_SOURCES})
target_include_directories(tavik_native_parsing PUBLIC "${TAVIK_SOURCE_DIR}/core")
target_compile_options(tavik_native_parsing PRIVATE -Wall -Wextra)
target_link_libraries(tavik_native_parsing PUBLIC tavik_native_cjson tavik_native_lzma ZLIB::ZLIB)
