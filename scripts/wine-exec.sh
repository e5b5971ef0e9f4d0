#!/usr/bin/env bash
# Runs a Windows program in the suite's private Wine prefix:
#   wine-exec.sh [--plain] PREFIX PROGRAM [ARGS...]
# Used by CTest as the cross-compiling emulator. --plain: a prefix without the
# CJK font substitute (see tavik_wine_prefix_ready).
# TAVIK_TEST_PREFIX, when set, names the prefix instead of PREFIX: the same
# test programs then run in another Windows (with WINEARCH=win32, a 32-bit one).
set -euo pipefail
plain=
if [ "${1:-}" = --plain ]; then
  plain=plain
  shift
fi
prefix=${TAVIK_TEST_PREFIX:-$1}
shift
. "$(dirname "$0")/wine-prefix.sh"
tavik_wine_prefix_ready "$prefix" $plain
export WINEPREFIX=$prefix WINEDEBUG=-all
exec wine "$@"
