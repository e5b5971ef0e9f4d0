#!/usr/bin/env bash
# The order a release engineer runs: pack the installer first, then sign the
# packed file. The signature verifies, and the signed file still finds and
# extracts its appended archive (its trailer now sits before the signature).
#   signed_pack_test.sh <work folder> <installer> <root.pem> <sign command...>
set -uo pipefail
work=$1 installer=$2 root_pem=$3
shift 3
sign=("$@")
export WINEDEBUG=-all

rm -rf "$work"
mkdir -p "$work/content/docs"
cd "$work"
echo "first file" > content/a.txt
head -c 200000 /dev/urandom > content/docs/b.bin
(cd content && zip -q -r -X ../tavik.zip .)

failures=0
check() {  # check <description> <expected> <actual>
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}

log="--log_dir=$(winepath -w "$work/log")"
wine "$installer" --command=pack --tavik_zip="$(winepath -w "$work/tavik.zip")" "$log" </dev/null
check "pack exit code" 0 $?
"${sign[@]}" "$work/output.exe"
check "signing exit code" 0 $?
check "signature verifies" 0 "$(osslsigncode verify -CAfile "$root_pem" -in output.exe >/dev/null 2>&1; echo $?)"

wine output.exe --command=unpack --dest_path="$(winepath -w "$work/copy.zip")" "$log" </dev/null
check "unpack exit code" 0 $?
check "unpacked archive is the packed one" 0 "$(cmp -s copy.zip tavik.zip; echo $?)"
wine output.exe --command=unzip --dest_dir="$(winepath -w "$work/tree")" "$log" </dev/null
check "unzip exit code" 0 $?
check "extracted tree" 0 "$(diff -r content tree >/dev/null 2>&1; echo $?)"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
