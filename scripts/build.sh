#!/usr/bin/env bash
# Configures and builds the suite.
#   build.sh            x86_64 programs and tests into build/
#   build.sh --all      also the i686 programs and tests into build-i686/
# Warnings are errors when CI is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

# Signing is on when the environment names a PKCS#12 file (cmake/Signing.cmake).
signing=()
if [ -n "${TAVIK_SIGN_PKCS12:-}" ]; then
  signing=(-DTAVIK_SIGN_PKCS12="$TAVIK_SIGN_PKCS12"
           -DTAVIK_SIGN_PASSWORD_FILE="${TAVIK_SIGN_PASSWORD_FILE:-}"
           -DTAVIK_SIGN_TIMESTAMP_URL="${TAVIK_SIGN_TIMESTAMP_URL:-}"
           -DTAVIK_SIGN_VERIFY_ROOT="${TAVIK_SIGN_VERIFY_ROOT:-}")
fi

configure_and_build() {
  local arch=$1 dir=$2 tests=$3
  cmake -S "$root" -B "$root/$dir" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$arch-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS="$tests" \
    -DTAVIK_WARNINGS_AS_ERRORS="$werror" "${signing[@]}" | grep -E '^-- Dependencies' || true
  cmake --build "$root/$dir" -j"$(nproc)"
}

configure_and_build x86_64 build ON
if [ "${1:-}" = "--all" ]; then
  configure_and_build i686 build-i686 ON
fi
