#!/usr/bin/env bash
# Writes the generated seed inputs of the fuzz targets: fuzz/seeds/<target>_seeds.py
# is run as "python3 <script> <repository> <folder>/<target>" and makes small
# inputs with real tools (7zz, zip, Python's zipfile) or from the shipped
# documents. Made again on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: make_seeds.sh <folder>}
rm -rf "$out"
mkdir -p "$out"
for script in "$root"/fuzz/seeds/*_seeds.py; do
  name=$(basename "$script" _seeds.py)
  mkdir -p "$out/$name"
  python3 "$script" "$root" "$out/$name"
done
