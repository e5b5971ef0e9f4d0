#!/usr/bin/env bash
# Benchmark of the lock-holder search under Wine (not a test):
#   bench/lock_holders/run.sh [--arch x86_64|i686] [RUNS] [N...]
# Builds the benchmark programs into build-bench/ (build-bench-i686/ for
# --arch i686), then times the search while another process holds N open
# file handles (default 1000 10000 100000), RUNS searches each (default 5).
# Results: printed and written to <build dir>/lock-holders-results.md.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
arch=x86_64
if [ "${1:-}" = --arch ]; then
  arch=$2
  shift 2
fi
runs=5
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)

"$root/scripts/setup.sh"
dir="$root/build-bench"
[ "$arch" = x86_64 ] || dir="$root/build-bench-$arch"
cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target lock_search_bench handle_holder -j2

. "$root/scripts/wine-prefix.sh"
prefix="$dir/wineprefix"
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"' EXIT

# Each program runs under the Wine loader of its own bitness (see bench/README.md).
wine_loader=wine
if [ "$arch" = x86_64 ] && [ -x /usr/lib/wine/wine64 ]; then
  wine_loader=/usr/lib/wine/wine64
fi
work="$dir/lock-holders-work"
rm -rf "$work"
mkdir -p "$work"
results="$dir/lock-holders-results.md"
WINEPREFIX="$prefix" WINEDEBUG=-all "$wine_loader" "$dir/bench/lock_search_bench.exe" \
  "Z:$work" "$runs" "${counts[@]}" | tr -d '\r' | tee "$results"
