#!/usr/bin/env bash
# Sets everything up, builds both targets and runs the whole test suite under
# Wine in the build tree's private prefix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh" --all

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
prefix="$root/build/wineprefix"
trap 'tavik_wine_stop "$prefix"; tavik_wine_stop "$prefix-plain"; tavik_display_stop' EXIT
# Tests open real windows: they need an X display before Wine starts.
tavik_display_ready
tavik_wine_prefix_ready "$prefix"

cd "$root/build"
ctest -j2 --output-on-failure --timeout 600
