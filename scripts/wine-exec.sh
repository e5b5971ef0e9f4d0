#!/usr/bin/env bash
# Runs a Windows program in the suite's private Wine prefix:
#   wine-exec.sh PREFIX PROGRAM [ARGS...]
# Used by CTest as the cross-compiling emulator.
set -euo pipefail
prefix=$1
shift
. "$(dirname "$0")/wine-prefix.sh"
tavik_wine_prefix_ready "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all
exec wine "$@"
