#!/usr/bin/env bash
# Sets everything up, builds both targets with their tests, runs the whole
# suite under Wine for each (the i686 one as Windows runs 32-bit programs on
# 64-bit Windows, and its lifecycle tests once more on 32-bit Windows), then
# each fuzz target for a while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
# The test build is signed by a throw-away identity, made once per build tree,
# whose root the signature tests trust.
signing="$root/build/test-signing"
[ -f "$signing/signer.p12" ] || "$root/scripts/make-signing-cert.sh" "$signing"
TAVIK_SIGN_PKCS12="$signing/signer.p12" TAVIK_SIGN_PASSWORD_FILE="$signing/password.txt" \
  TAVIK_SIGN_VERIFY_ROOT="$signing/test-root" "$root/scripts/build.sh" --all

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
# The x86_64 programs in their own prefix; the i686 programs as 32-bit programs
# on 64-bit Windows (WOW64, the i686 build's own 64-bit prefix) and, for the
# lifecycle tests, once more on 32-bit Windows (a prefix made with
# WINEARCH=win32, named through TAVIK_TEST_PREFIX: scripts/wine-exec.sh).
prefix="$root/build/wineprefix"
wow64_prefix="$root/build-i686/wineprefix"
win32_prefix="$root/build-i686/wineprefix-win32"
stop_all() {
  local p
  for p in "$prefix" "$wow64_prefix" "$win32_prefix"; do
    tavik_wine_stop "$p"
    tavik_wine_stop "$p-plain"
  done
  tavik_display_stop
}
trap stop_all EXIT
# Tests open real windows: they need an X display before Wine starts.
tavik_display_ready

# Every run goes on after a failure, so that one run shows them all; the
# script fails at the end if any did.
failed=()
run_suite() {
  local name=$1 dir=$2
  shift 2
  local start=$SECONDS
  echo "== $name"
  (cd "$root/$dir" && ctest -j2 --output-on-failure --timeout 600 "$@") || failed+=("$name")
  echo "== $name: $((SECONDS - start)) s"
}


tavik_wine_prefix_ready "$prefix"
run_suite "x86_64" build
tavik_wine_stop "$prefix"

tavik_wine_prefix_ready "$wow64_prefix"
run_suite "i686 on 64-bit Windows (WOW64)" build-i686
tavik_wine_stop "$wow64_prefix"

export WINEARCH=win32 TAVIK_TEST_PREFIX="$win32_prefix"
tavik_wine_prefix_ready "$win32_prefix"
run_suite "i686 on 32-bit Windows, lifecycle" build-i686 -L lifecycle
tavik_wine_stop "$win32_prefix"
unset WINEARCH TAVIK_TEST_PREFIX

# The parsers' native fuzz targets, each for a short fixed time from its corpus.
"$root/fuzz/run.sh" 20 || failed+=("fuzz")

if [ ${#failed[@]} -gt 0 ]; then
  printf 'test: failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
