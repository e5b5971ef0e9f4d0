# Compiler settings of our own targets and the helper that makes a program.

add_library(tavik_build_flags INTERFACE)
target_compile_definitions(tavik_build_flags INTERFACE
  UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN
  _WIN32_WINNT=0x0601 WINVER=0x0601
  # Keep the Windows run-time's printf conventions (%s in a wide format is a
  # wide string), which every log and message format of the suite relies on.
  __USE_MINGW_ANSI_STDIO=0
  # 32-bit code calls system functions directly instead of through their
  # import slots, so that each call names the function's thunk, which a
  # delay-loaded function needs (cmake/DelayLoad.cmake).
  $<$<EQUAL:${CMAKE_SIZEOF_VOID_P},4>:DECLSPEC_IMPORT=>)
target_compile_options(tavik_build_flags INTERFACE
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra>
  $<$<AND:$<BOOL:${TAVIK_WARNINGS_AS_ERRORS}>,$<COMPILE_LANGUAGE:C,CXX>>:-Werror>)
# Programs must need no DLL besides Windows' own.
target_link_options(tavik_build_flags INTERFACE -static -static-libgcc -static-libstdc++
  $<$<CONFIG:Release,MinSizeRel>:-s>)

set(TAVIK_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")

# tavik_add_program(<target> OUTPUT_NAME <name> RC <file.rc> SOURCES <files...>
#                   [LIBRARIES <libs...>] [DELAY_LOAD <system libraries...>])
# A Unicode GUI program with the product documents and the manifest embedded.
# DELAY_LOAD names system libraries (without ".dll") that the program loads on
# first use instead of at its start (cmake/DelayLoad.cmake).
function(tavik_add_program target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;RC" "SOURCES;LIBRARIES;RESOURCE_DEPENDS;DELAY_LOAD"
                        ${ARGN})
  add_executable(${target} WIN32 ${ARG_SOURCES} ${ARG_RC})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME}
                        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
  target_link_libraries(${target} PRIVATE tavik_core ${ARG_LIBRARIES})
  tavik_delay_load(${target} ${ARG_DELAY_LOAD})
  target_link_options(${target} PRIVATE -municode)
  target_include_directories(${target} PRIVATE "${TAVIK_GENERATED_DIR}"
                             "${PROJECT_SOURCE_DIR}/installer/resources")
  # windres does not see the files a script pulls in; name them so that a
  # changed document rebuilds the resources.
  set_source_files_properties(${ARG_RC} PROPERTIES OBJECT_DEPENDS
    "${TAVIK_PRODUCT_CONFIG};${TAVIK_UI_STRINGS};${PROJECT_SOURCE_DIR}/installer/resources/program.manifest;${TAVIK_GENERATED_DIR}/product_documents.rc;${ARG_RESOURCE_DEPENDS}")
endfunction()
