#!/usr/bin/env bash
# Installs what the suite needs on Debian 12 (run as root) and fetches the
# dependency sources. Safe to run again: it installs only what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  cmake make dpkg-dev
  mingw-w64 g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
  googletest
  clang libfuzzer-14-dev zlib1g-dev
  wine64 wine wine32:i386 xvfb
  7zip zip unzip python3 python3-yaml
  openssl osslsigncode msitools wixl
  imagemagick x11-apps x11-utils xdotool fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  # wine32 runs the 32-bit programs; it comes from the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

"$root/scripts/fetch-sources.sh"
