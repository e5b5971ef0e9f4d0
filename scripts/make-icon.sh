#!/usr/bin/env bash
# Draws the product icon (a rounded tile with the product's initial) and writes
# installer/resources/icon.ico with the sizes Windows asks for. Run it again
# after changing the artwork; the .ico is committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 256x256 xc:none \
  \( -size 256x256 gradient:'#3b82f6-#1e3a8a' \) \
  \( -size 256x256 xc:none -fill white -draw 'roundrectangle 8,8 247,247 56,56' \) \
  -compose over -delete 0 -compose copy_opacity -composite \
  -font DejaVu-Sans-Bold -pointsize 150 -fill white -gravity center -annotate +0+6 'Q' \
  "$work/tile.png"
for size in 16 24 32 48 64 128 256; do
  convert "$work/tile.png" -resize ${size}x${size} "$work/icon-$size.png"
done
convert "$work"/icon-{16,24,32,48,64,128,256}.png "$root/installer/resources/icon.ico"
identify "$root/installer/resources/icon.ico" | awk '{print $3}' | tr '\n' ' '
echo
