#!/usr/bin/env bash
# Runs the in-process harness of the parsers that only run on Windows under
# Wine, longer than the test suite does, with a new random seed each time.
#
#   bash fuzz/run_wine.sh [runs per target, default 200000] [target...]
#
# Needs a built test tree (bash scripts/test.sh, or scripts/build.sh after
# scripts/setup.sh). Findings are saved under build/wine-fuzz-findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-200000}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(skin_layout handle_table)

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
prefix="$root/build/wineprefix"
trap 'tavik_wine_stop "$prefix"; tavik_display_stop' EXIT
tavik_display_ready
tavik_wine_prefix_ready "$prefix"

inputs() {
  echo "Z:$root/fuzz/wine/corpus/$1" "Z:$root/fuzz/regressions/wine_$1"
  [ "$1" = skin_layout ] && echo "Z:$root/installer/resources/skin" "Z:$root/toolkit/tests/skin"
  [ "$1" = shortcut ] && echo "Z:$root/build/wine-fuzz-seeds/shortcut"
  true
}
for t in "${targets[@]}"; do
  seed=${TAVIK_WINE_FUZZ_SEED:-$RANDOM}
  echo "wine fuzz: $t, $runs runs, seed $seed"
  # shellcheck disable=SC2046
  status=0
  "$root/scripts/wine-exec.sh" "$prefix" "$root/build/tests/wine_fuzz.exe" "$t" "$runs" "$seed" \
    "Z:$root/build/wine-fuzz-findings" $(inputs "$t") || status=$?
  last="$root/build/wine-fuzz-findings/$t-last"
  if [ "$status" -ne 0 ] && [ -f "$last" ]; then
    # The first 8 bytes hold the input's size, the input follows.
    size=$(od -An -t u8 -N 8 "$last" | tr -d ' ')
    tail -c +9 "$last" | head -c "$size" > "$last-input"
    echo "wine fuzz: $t ended with $status; the input it was running is $last-input" >&2
  fi
done
