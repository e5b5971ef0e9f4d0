# Test programs are Windows programs: CTest runs them through Wine in a private
# prefix inside the build tree (never ~/.wine), set to report Windows 10.

set(TAVIK_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-exec.sh;${TAVIK_WINEPREFIX}")

include(GoogleTest)

# Archives made by real tools (7zz, zip, Python's zipfile) and the trees their
# reference tools extract, written on the build machine before the tests that
# name the fixture "archive_fixtures" run.
set(TAVIK_ARCHIVE_FIXTURE_DIR "${CMAKE_BINARY_DIR}/archive-fixtures")
find_program(TAVIK_PYTHON3 NAMES python3 REQUIRED)
add_test(NAME MakeArchiveFixtures
  COMMAND "${TAVIK_PYTHON3}" "${PROJECT_SOURCE_DIR}/tests/support/make_archive_fixtures.py"
          "${TAVIK_ARCHIVE_FIXTURE_DIR}")
set_tests_properties(MakeArchiveFixtures PROPERTIES FIXTURES_SETUP archive_fixtures)

# tavik_add_gtest(<target> SOURCES <files...> [LIBRARIES <libs...>] [FIXTURES <fixture>] [SERIAL]
#                 [RESOURCE_LOCK <name>] [PROPERTIES <name> <value>...])
# A GoogleTest program whose cases CTest lists when the tests run, so that a
# build needs no Wine. FIXTURES names a CTest fixture its cases require. SERIAL
# runs each case alone (for cases that move the display's one real pointer).
# RESOURCE_LOCK keeps its cases from running at the same time as any other case
# that names the same lock (for shared state such as the product's per-user
# registry values and desktop shortcuts, which the prefix's one user has only
# once). PROPERTIES are further CTest properties of every case.
function(tavik_add_gtest target)
  cmake_parse_arguments(ARG "SERIAL" "FIXTURES;RESOURCE_LOCK" "SOURCES;LIBRARIES;RESOURCES;PROPERTIES" ${ARGN})
  set(_fixture_properties "")
  if(ARG_FIXTURES)
    set(_fixture_properties FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND _fixture_properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_SERIAL)
    list(APPEND _fixture_properties RUN_SERIAL TRUE)
  endif()
  add_executable(${target} ${ARG_SOURCES} ${ARG_RESOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${target} PRIVATE tavik_build_flags ${ARG_LIBRARIES} GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_link_options(${target} PRIVATE -mconsole)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 300 ${_fixture_properties} ${ARG_PROPERTIES})
endfunction()
