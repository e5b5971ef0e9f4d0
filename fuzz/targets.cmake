# The fuzz targets, each fuzz/targets/<name>.cpp with its seeds in
# fuzz/corpus/<name> and its past findings in fuzz/regressions/<name>. The
# Windows test build replays both through the same code (tests/fuzz_replay).
set(TAVIK_FUZZ_TARGETS
  command_line)
