# Test programs are Windows programs: CTest runs them through Wine in a private
# prefix inside the build tree (never ~/.wine), set to report Windows 10.

set(TAVIK_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "Wine prefix of the tests")
set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/wine-exec.sh;${TAVIK_WINEPREFIX}")

include(GoogleTest)

# tavik_add_gtest(<target> SOURCES <files...> [LIBRARIES <libs...>])
# A GoogleTest program whose cases CTest lists when the tests run, so that a
# build needs no Wine.
function(tavik_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;RESOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES} ${ARG_RESOURCES})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_link_libraries(${target} PRIVATE tavik_build_flags ${ARG_LIBRARIES} GTest::gtest GTest::gmock
                        GTest::gtest_main)
  target_link_options(${target} PRIVATE -mconsole)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 300)
endfunction()
