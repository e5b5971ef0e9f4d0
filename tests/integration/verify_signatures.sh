#!/usr/bin/env bash
# Checks the Authenticode signature of each file against the given root:
#   verify_signatures.sh <osslsigncode> <root.pem> <file>...
set -uo pipefail
tool=$1 root=$2
shift 2
failures=0
for file in "$@"; do
  if "$tool" verify -CAfile "$root" -in "$file" >/dev/null 2>&1; then
    echo "ok: $file"
  else
    echo "FAILED: $file"
    "$tool" verify -CAfile "$root" -in "$file" 2>&1 | tail -n 5
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
