#!/usr/bin/env bash
# Signs one file (a program or an MSI package) in place with Authenticode,
# SHA-256, through osslsigncode; the build calls it (cmake/Signing.cmake).
#   sign-file.sh <osslsigncode> <pkcs12> [--password-file=<file>] [--timestamp=<URL>] <file>
set -euo pipefail
tool=$1 pkcs12=$2
shift 2
password_file="" timestamp=""
while [ $# -gt 1 ]; do
  case $1 in
    --password-file=*) password_file=${1#*=} ;;
    --timestamp=*) timestamp=${1#*=} ;;
    *) echo "sign-file.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
file=$1
arguments=(sign -pkcs12 "$pkcs12" -h sha256)
if [ -n "$timestamp" ]; then
  arguments+=(-ts "$timestamp")
  # This osslsigncode refuses -readpass together with -ts.
  [ -n "$password_file" ] && arguments+=(-pass "$(head -n 1 "$password_file")")
elif [ -n "$password_file" ]; then
  arguments+=(-readpass "$password_file")
fi
rm -f "$file.signing"
"$tool" "${arguments[@]}" -in "$file" -out "$file.signing" >/dev/null
chmod --reference="$file" "$file.signing"
mv -f "$file.signing" "$file"
