#!/usr/bin/env bash
# Fetches the Debian source packages of the libraries that have no MinGW build
# (cjson, 7zip) into third_party/src, using a private apt configuration derived
# from this machine's own apt sources. The system's apt state is never touched.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
tp="$root/third_party"
apt_dir="$tp/apt"
src_dir="$tp/src"
packages=(cjson 7zip)

have_all() {
  [ -f "$src_dir/cjson/cJSON.c" ] && [ -f "$src_dir/7zip/C/7zDec.c" ]
}
if have_all; then
  exit 0
fi

mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir"

# Turn every "deb" entry of the machine's apt sources into a "deb-src" entry.
list="$apt_dir/sources.list.d/machine-src.sources"
: > "$list"
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  awk '
    /^[[:space:]]*$/ { if (block != "") print block "\n"; block = ""; next }
    /^[[:space:]]*#/ { next }
    /^Types:/ { if ($0 ~ /deb([[:space:]]|$)/) block = block "Types: deb-src\n"; else skip = 1; next }
    { block = block $0 "\n" }
    END { if (block != "") print block }
  ' "$f" >> "$list"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list \
    | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' > "$apt_dir/sources.list.d/machine-src.list" || true
fi

apt_opts=(
  -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_opts[@]}" -qq update

work="$tp/work"
rm -rf "$work" && mkdir -p "$work"
for pkg in "${packages[@]}"; do
  (cd "$work" && apt-get "${apt_opts[@]}" -qq source "$pkg" >/dev/null)
  dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name "${pkg}-*" | head -n 1)
  [ -n "$dir" ] || { echo "fetch-sources: unpacking $pkg failed" >&2; exit 1; }
  version=$(basename "$(ls "$work"/"${pkg}"_*.dsc | head -n 1)" .dsc)
  rm -rf "${src_dir:?}/$pkg"
  mv "$dir" "$src_dir/$pkg"
  echo "${version#*_}" > "$src_dir/$pkg/.debian-version"
done
rm -rf "$work"
have_all
