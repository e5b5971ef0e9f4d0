#!/usr/bin/env bash
# Benchmark of a start through the launcher under Wine (not a test):
#   bench/launcher/run.sh [--arch x86_64|i686] [RUNS]
# Sets the machine up if needed, builds the suite and the benchmark programs
# into build-bench/, installs the sample with the real installer into the
# private prefix build-bench/wineprefix, and times starts of the application
# directly, through a bare launcher, through the launcher as it was before its
# start-up was trimmed and through the installed launcher.
# Results: printed and written to build-bench/launch-work/results.md.
# --arch i686 measures the 32-bit programs instead, as 32-bit programs on
# 64-bit Windows, in build-bench-i686/.
#
# BENCH_BASELINE names the commit whose launcher is the "before" row (built
# from that commit's sources into build-bench/baseline); empty leaves the row
# out, for example in a clone without that history.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=x86_64
if [ "${1:-}" = --arch ]; then
  arch=$2
  shift 2
fi
runs=${1:-15}
baseline=${BENCH_BASELINE-3cea67333f48699dfac4305d4b1e5b0b13daa30b}

"$root/scripts/setup.sh"

dir="$root/build-bench"
[ "$arch" = x86_64 ] || dir="$root/build-bench-$arch"
cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target tavik_installer launch_probe launch_timer bare_launcher \
  bare_launcher_imports -j2

before=""
if [ -n "$baseline" ]; then
  src="$dir/baseline-src"
  if [ "$(cat "$src/.commit" 2>/dev/null)" != "$baseline" ]; then
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$root" archive "$baseline" | tar -x -C "$src"
    echo "$baseline" >"$src/.commit"
  fi
  cmake -S "$src" -B "$dir/baseline" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/toolchain-$arch-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF \
    -DTAVIK_THIRD_PARTY_DIR="$root/third_party/src" >/dev/null
  cmake --build "$dir/baseline" --target tavik_launcher -j2
  before="$dir/baseline/bin/TavikLauncher.exe"
fi

# Programs that use windows need a display, as on a desktop; without one Wine
# tries to start its desktop process again for each of them.
. "$root/scripts/display.sh"
. "$root/scripts/wine-prefix.sh"
prefix="$dir/wineprefix"
tavik_display_ready
tavik_wine_stop "$prefix"
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"; tavik_display_stop' EXIT

python3 "$root/bench/launcher/launcher_benchmark.py" --bin "$dir/bin" --programs "$dir/bench" \
  --prefix "$prefix" --work "$dir/launch-work" --runs "$runs" --before-launcher "$before"
