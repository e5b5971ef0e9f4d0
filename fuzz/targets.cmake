# The fuzz targets: each fuzz/targets/<name>_fuzzer.cpp, with its committed seeds in
# fuzz/corpus/<name>, its generated seeds made by fuzz/seeds/<name>_seeds.py (if
# any) and its past findings in fuzz/regressions/<name>. The Windows test build
# replays them all through the same code (tests/fuzz_replay).
file(GLOB _fuzz_target_files CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/targets/*_fuzzer.cpp")
set(TAVIK_FUZZ_TARGETS "")
foreach(_file IN LISTS _fuzz_target_files)
  get_filename_component(_name "${_file}" NAME_WE)
  string(REGEX REPLACE "_fuzzer$" "" _name "${_name}")
  list(APPEND TAVIK_FUZZ_TARGETS "${_name}")
endforeach()
