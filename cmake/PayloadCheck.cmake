# The payload check: the parsing core's 7z decoding, built for the build
# machine (tools/payload_check/), runs over the payload archive before the
# installer embeds it, so that an archive every install would fail on stops
# the build with one line naming the archive, the item and the reason.
#
# tavik_check_payload(<archive> <name shown> <stamp>) adds the check's command,
# whose output is <stamp>; make a target depend on it.

include(ExternalProject)

set(TAVIK_PAYLOAD_CHECK_TOOL "" CACHE FILEPATH
    "Payload check program built for this machine (tools/payload_check); empty: build it here")

if(TAVIK_PAYLOAD_CHECK_TOOL STREQUAL "")
  find_program(TAVIK_HOST_C_COMPILER NAMES clang gcc cc REQUIRED)
  find_program(TAVIK_HOST_CXX_COMPILER NAMES clang++ g++ c++ REQUIRED)
  set(_check_dir "${CMAKE_BINARY_DIR}/host/payload_check")
  set(_check_tool "${_check_dir}/tavik_payload_check")
  ExternalProject_Add(tavik_payload_check_tool
    SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../tools/payload_check"
    BINARY_DIR "${_check_dir}"
    CMAKE_ARGS "-DCMAKE_C_COMPILER=${TAVIK_HOST_C_COMPILER}"
               "-DCMAKE_CXX_COMPILER=${TAVIK_HOST_CXX_COMPILER}"
               -DCMAKE_BUILD_TYPE=Release
               "-DTAVIK_THIRD_PARTY_DIR=${TAVIK_THIRD_PARTY_DIR}"
    INSTALL_COMMAND ""
    # Its sources are the parsing core's: let its own build decide what changed.
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${_check_tool}")
  set(_check_depends tavik_payload_check_tool "${_check_tool}")
else()
  set(_check_tool "${TAVIK_PAYLOAD_CHECK_TOOL}")
  set(_check_depends "${_check_tool}")
endif()
# The program, for the tests that run it.
set(TAVIK_PAYLOAD_CHECK_PROGRAM "${_check_tool}")
set(TAVIK_PAYLOAD_CHECK_DEPENDS ${_check_depends})

function(tavik_check_payload archive shown stamp)
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND "${TAVIK_PAYLOAD_CHECK_PROGRAM}" "${archive}" "${shown}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${archive}" ${TAVIK_PAYLOAD_CHECK_DEPENDS}
    COMMENT "Checking the payload ${shown}"
    VERBATIM)
endfunction()
