# What the installer carries: the payload (a 7z archive of the application's
# files) and the icon archive (a zip holding icon.ico); the skin archive is
# made beside the installer (installer/CMakeLists.txt). A release engineer points these variables at their own
# product without editing the sources.

set(TAVIK_PAYLOAD "" CACHE PATH
    "Application to ship: a folder holding it with its manifest.json, or a ready .7z or .zip archive (default: the built-in sample application)")
set(TAVIK_ICON "${PROJECT_SOURCE_DIR}/installer/resources/icon.ico" CACHE FILEPATH
    "Product icon (.ico) placed in the install root and used by the shortcuts")

set(TAVIK_PAYLOAD_SOLID_BLOCK "" CACHE STRING
    "Solid blocks of a packed payload folder, as 7zz's -ms= value (for example 32m); empty: the default of cmake/payload-7z-switches.txt")

find_program(TAVIK_7ZZ NAMES 7zz REQUIRED)

# The switches a payload folder is packed with: one list, which the benchmark
# (bench/extraction_benchmark.py) reads too.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_LIST_DIR}/payload-7z-switches.txt")
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/payload-7z-switches.txt" TAVIK_PAYLOAD_7Z_SWITCHES
     REGEX "^-")
if(NOT TAVIK_PAYLOAD_SOLID_BLOCK STREQUAL "")
  list(FILTER TAVIK_PAYLOAD_7Z_SWITCHES EXCLUDE REGEX "^-ms=")
  list(APPEND TAVIK_PAYLOAD_7Z_SWITCHES "-ms=${TAVIK_PAYLOAD_SOLID_BLOCK}")
endif()

set(_out "${CMAKE_BINARY_DIR}/embedded")
file(MAKE_DIRECTORY "${_out}")
# Written only when the switches change, so that a change repacks the payloads.
set(TAVIK_PAYLOAD_7Z_SWITCHES_STAMP "${_out}/payload-7z-switches.txt")
file(CONFIGURE OUTPUT "${TAVIK_PAYLOAD_7Z_SWITCHES_STAMP}" CONTENT "${TAVIK_PAYLOAD_7Z_SWITCHES}\n")

# Payload: a folder is packed solid with 7-Zip's strongest preset, which puts
# executables through BCJ2 + LZMA, in solid blocks of limited size with a
# limited dictionary, so that an extractor has blocks to decode side by side
# and each needs little memory (cmake/payload-7z-switches.txt).
set(TAVIK_PAYLOAD_ARCHIVE "${_out}/payload.7z")
if(TAVIK_PAYLOAD STREQUAL "")
  set(_payload_dir "${TAVIK_SAMPLE_PAYLOAD_DIR}")
  set(_payload_deps tavik_sample_payload "${TAVIK_SAMPLE_PAYLOAD_STAMP}")
elseif(IS_DIRECTORY "${TAVIK_PAYLOAD}")
  set(_payload_dir "${TAVIK_PAYLOAD}")
  file(GLOB_RECURSE _payload_deps CONFIGURE_DEPENDS "${TAVIK_PAYLOAD}/*")
elseif(TAVIK_PAYLOAD MATCHES "\\.7z$" AND EXISTS "${TAVIK_PAYLOAD}")
  set(_payload_dir "")
elseif(TAVIK_PAYLOAD MATCHES "\\.zip$" AND EXISTS "${TAVIK_PAYLOAD}")
  # The installer reads a 7z payload only: a zip is unpacked and packed again.
  set(_payload_dir "${_out}/payload-from-zip")
  set(_payload_deps "${_out}/payload-from-zip.stamp")
  add_custom_command(
    OUTPUT "${_out}/payload-from-zip.stamp"
    COMMAND "${CMAKE_COMMAND}" -E rm -rf "${_payload_dir}"
    COMMAND "${TAVIK_7ZZ}" x -bd -bso0 "-o${_payload_dir}" "${TAVIK_PAYLOAD}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${_out}/payload-from-zip.stamp"
    DEPENDS "${TAVIK_PAYLOAD}"
    COMMENT "Unpacking the payload archive ${TAVIK_PAYLOAD}")
else()
  message(FATAL_ERROR "TAVIK_PAYLOAD must be a folder or an existing .7z or .zip file: ${TAVIK_PAYLOAD}")
endif()
if(_payload_dir)
  add_custom_command(
    OUTPUT "${TAVIK_PAYLOAD_ARCHIVE}"
    COMMAND "${CMAKE_COMMAND}" -E rm -f "${TAVIK_PAYLOAD_ARCHIVE}"
    COMMAND "${TAVIK_7ZZ}" a ${TAVIK_PAYLOAD_7Z_SWITCHES} -bd -bso0 "${TAVIK_PAYLOAD_ARCHIVE}" "./*"
    WORKING_DIRECTORY "${_payload_dir}"
    DEPENDS ${_payload_deps} "${TAVIK_PAYLOAD_7Z_SWITCHES_STAMP}"
    COMMENT "Packing the payload ${_payload_dir}")
else()
  add_custom_command(
    OUTPUT "${TAVIK_PAYLOAD_ARCHIVE}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${TAVIK_PAYLOAD}" "${TAVIK_PAYLOAD_ARCHIVE}"
    DEPENDS "${TAVIK_PAYLOAD}"
    COMMENT "Using the payload archive ${TAVIK_PAYLOAD}")
endif()

# The installer's own decoding code proves the archive before it is embedded.
include("${CMAKE_CURRENT_LIST_DIR}/PayloadCheck.cmake")
if(_payload_dir STREQUAL "")
  set(_payload_shown "${TAVIK_PAYLOAD}")
elseif(TAVIK_PAYLOAD STREQUAL "")
  set(_payload_shown "${TAVIK_PAYLOAD_ARCHIVE} (the sample application)")
else()
  set(_payload_shown "${TAVIK_PAYLOAD_ARCHIVE} (packed from ${TAVIK_PAYLOAD})")
endif()
set(_payload_checked "${_out}/payload.checked")
tavik_check_payload("${TAVIK_PAYLOAD_ARCHIVE}" "${_payload_shown}" "${_payload_checked}")

# Icon archive: one entry named icon.ico.
set(TAVIK_ICON_ARCHIVE "${_out}/icon.zip")
file(MAKE_DIRECTORY "${_out}/icon")
add_custom_command(
  OUTPUT "${TAVIK_ICON_ARCHIVE}"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${TAVIK_ICON_ARCHIVE}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${TAVIK_ICON}" "${_out}/icon/icon.ico"
  COMMAND "${TAVIK_7ZZ}" a -tzip -mx=9 -bd -bso0 "${TAVIK_ICON_ARCHIVE}" icon.ico
  WORKING_DIRECTORY "${_out}/icon"
  DEPENDS "${TAVIK_ICON}"
  COMMENT "Packing the icon archive")

add_custom_target(tavik_embedded_archives
  DEPENDS "${TAVIK_PAYLOAD_ARCHIVE}" "${_payload_checked}" "${TAVIK_ICON_ARCHIVE}")
