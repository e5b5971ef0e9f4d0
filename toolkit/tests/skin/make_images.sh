#!/usr/bin/env bash
# Makes the small test images of this skin with ImageMagick. Run from anywhere;
# the PNGs are committed, so this is only needed to change them.
set -euo pipefail
cd "$(dirname "$0")/images"
png() {
  local out=${!#}
  convert "${@:1:$#-1}" -define png:exclude-chunks=date,time -strip "PNG32:$out"
}

# Variants: the plain image and its @200 and @300 variants differ in size and colour.
png -size 10x10 xc:'#FF0000' variant.png
png -size 20x20 xc:'#00FF00' variant@200.png
png -size 30x30 xc:'#0000FF' variant@300.png
# Only a @200 variant.
png -size 8x8 xc:'#FF0000' only200.png
png -size 20x20 xc:'#00FF00' only200@200.png

# Button states.
png -size 16x16 xc:'#3370FF' button_normal.png
png -size 16x16 xc:'#4383FD' button_hot.png
png -size 16x16 xc:'#245BDB' button_pushed.png

# Check box states: off/on × normal/hot/disabled.
png -size 12x12 xc:'#FFFFFF' -fill none -stroke '#8F959E' -draw 'rectangle 0,0 11,11' check_off_normal.png
png -size 12x12 xc:'#FFFFFF' -fill none -stroke '#3370FF' -draw 'rectangle 0,0 11,11' check_off_hover.png
png -size 12x12 xc:'#EEEEEE' -fill none -stroke '#BBBFC4' -draw 'rectangle 0,0 11,11' check_off_disable.png
png -size 12x12 xc:'#3370FF' check_on_normal.png
png -size 12x12 xc:'#4383FD' check_on_hover.png
png -size 12x12 xc:'#BBBFC4' check_on_disable.png

# A 140 × 140 window frame: white content with rounded corners (6 pixels)
# inside a soft shadow of 40, 28, 40, 52 pixels (left, top, right, bottom).
convert -size 140x140 xc:none -fill 'rgba(0,0,0,0.45)' \
  -draw 'roundrectangle 40,32 99,91 6,6' -channel A -blur 0x9 +channel \
  -fill white -draw 'roundrectangle 40,28 99,87 6,6' \
  -define png:exclude-chunks=date,time -strip PNG32:frame.png
