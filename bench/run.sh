#!/usr/bin/env bash
# Benchmark of the payload extractors under Wine (not a test):
#   bench/run.sh [--arch x86_64|i686] [RUNS] [--archives payload,3blocks,zip,large] [--large-runs N]
# Sets the machine up if needed, builds the benchmark programs into
# build-bench/, makes a ~200 MB Electron-shaped payload and a ~600 MiB one,
# packs the first as the build packs the installer's payload, in the three
# solid blocks of the earlier packing and as a ZIP archive, the second in one
# solid block, then measures wall time and peak memory of our Extract7z against
# the LZMA SDK's own 7z sample extractor and native 7-Zip, and of our ZIP
# extraction against Info-ZIP's unzip. The payloads and the archives are kept
# in build-bench/work for later runs (see bench/README.md). --arch i686
# measures the 32-bit build (in build-bench-i686/, as a 32-bit program on
# 64-bit Windows) on the same archives.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
arch=x86_64
if [ "${1:-}" = --arch ]; then
  arch=$2
  shift 2
fi
runs=7
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
  runs=$1
  shift
fi

"$root/scripts/setup.sh"
# GNU time reads the peak memory.
if [ ! -x /usr/bin/time ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends time >/dev/null
fi

dir="$root/build-bench"
[ "$arch" = x86_64 ] || dir="$root/build-bench-$arch"
cmake -S "$root" -B "$dir" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF -DTAVIK_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" --target extract_bench sdk_7zdec -j2

. "$root/scripts/wine-prefix.sh"
prefix="$dir/wineprefix"
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"' EXIT

# The payloads and archives are the same for both: made once, in build-bench/work.
results="$root/build-bench/work/results.md"
[ "$arch" = x86_64 ] || results="$dir/results.md"
# With the 32-bit Wine installed, "wine" starts a 64-bit program from a 32-bit
# loader process: the programs are started through the loader of their own
# bitness, so that time and memory are those of the program's process.
wine_loader=wine
if [ "$arch" = x86_64 ] && [ -x /usr/lib/wine/wine64 ]; then
  wine_loader=/usr/lib/wine/wine64
fi
python3 "$root/bench/extraction_benchmark.py" --programs "$dir/bench" --work "$root/build-bench/work" \
  --results "$results" --wine "$wine_loader" --prefix "$prefix" --runs "$runs" "$@"
