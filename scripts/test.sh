#!/usr/bin/env bash
# Sets everything up, builds both targets, runs the whole test suite under
# Wine in the build tree's private prefix, then each fuzz target for a while.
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
prefix="$root/build/wineprefix"
trap 'tavik_wine_stop "$prefix"; tavik_wine_stop "$prefix-plain"; tavik_display_stop' EXIT
# Tests open real windows: they need an X display before Wine starts.
tavik_display_ready
tavik_wine_prefix_ready "$prefix"

(cd "$root/build" && ctest -j2 --output-on-failure --timeout 600)

# The parsers' native fuzz targets, each for a short fixed time from its corpus.
"$root/fuzz/run.sh" 20
