#!/usr/bin/env bash
# Writes the generated seed inputs of the fuzz targets into <folder>/<target>:
# small archives made by real tools (7zz, zip, Python's zipfile) and inputs
# derived from the shipped documents. Made again on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_seeds.sh <folder>}
rm -rf "$out"
mkdir -p "$out"
python3 "$root/fuzz/make_seeds.py" "$root" "$out"
