#!/usr/bin/env bash
# Takes pictures of the installer's window under Xvfb: the start, the custom
# options, the exit confirmation (English, Chinese and Japanese, at 100 % and
# 150 %), and in English the keyboard focus, a folder error, the progress, the
# running-application prompt, the second-installer prompt and the failure
# prompt. Uses a Wine
# prefix of its own (build/screenshots-prefix) and the built installer.
#
#   scripts/screenshots.sh [output folder]   (default: build/screenshots)
#
# Wine without a compositing manager draws the translucent shadow of a layered
# window opaque, so each picture is cut to the window's content inside the
# shadow (the window less 40, 28, 40, 52) with its rounded corners, laid on a
# light desktop.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build/screenshots}
installer="$root/build/bin/TavikInstaller.exe"
[ -f "$installer" ] || { echo "screenshots: build the installer first (scripts/build.sh)" >&2; exit 1; }
mkdir -p "$out"

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
prefix="$root/build/screenshots-prefix"
trap 'tavik_wine_stop "$prefix"; tavik_display_stop' EXIT
tavik_display_ready
tavik_wine_prefix_ready "$prefix"
export WINEPREFIX=$prefix WINEDEBUG=-all

# Visible windows of the installer, "id width height x y" per line.
windows() {
  local id
  for id in $(xdotool search --onlyvisible --classname 'tavikinstaller.exe' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    echo "$id $WIDTH $HEIGHT $X $Y"
  done
}
# Waits for a visible installer window of the given width (the install
# window is 718 wide at 100 %, a prompt 498) and prints "id width height x y".
wait_window() {
  local width=$1 i line
  for i in $(seq 1 200); do
    line=$(windows | awk -v w="$width" '$2 == w' | head -n 1)
    if [ -n "$line" ]; then echo "$line"; return 0; fi
    sleep 0.1
  done
  echo "screenshots: no window $width wide" >&2
  return 1
}
# Waits until the window has the height.
wait_height() {
  local id=$1 height=$2 i
  for i in $(seq 1 100); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    [ "$HEIGHT" = "$height" ] && { sleep 0.5; return 0; }
    sleep 0.1
  done
  return 1
}
# Cuts the content of window "id width height x y" out of the screen and
# lays it on a light desktop: the crop starts inside the shadow's inner edge
# (40, 28, 41, 53: the white ends a pixel early on the right and at the
# bottom), and the content's rounded corners are masked, so no pixel
# of the shadow that Wine draws opaque is left.
shot() {
  local name=$1 id w h x y cw ch r
  read -r id w h x y <<<"$2"
  eval "$(xdotool getwindowgeometry --shell "$id")"
  sleep 0.3
  import -window root "$out/.screen.png"
  cw=$((WIDTH - 81))
  ch=$((HEIGHT - 81))
  r=$(( 4 * (WIDTH - 78) / ${3:-640} ))
  convert "$out/.screen.png" -crop "${cw}x${ch}+$((X + 40))+$((Y + 28))" +repage "$out/.content.png"
  convert -size "${cw}x${ch}" xc:black -fill white \
    -draw "roundrectangle 0,0 $((cw - 1)),$((ch - 1)) $r,$r" "$out/.mask.png"
  convert -size "$((cw + 24))x$((ch + 24))" xc:'#E9ECF1' \
    \( "$out/.content.png" "$out/.mask.png" -alpha off -compose copy_opacity -composite \) \
    -geometry +12+12 -compose over -composite \
    -define png:exclude-chunks=date,time -strip "$out/$name.png"
  rm -f "$out/.screen.png" "$out/.content.png" "$out/.mask.png"
  echo "  $name.png"
}
scaled() { echo $(( ($1 - 78) * $2 / 100 + 78 )); }
click() { xdotool mousemove "$1" "$2" sleep 0.2 click 1; }
# A content point (unscaled) of window "id w h x y" at scale s.
content_point() {
  local id w h x y
  read -r id w h x y <<<"$1"
  echo "$((x + 39 + $2 * $4 / 100)) $((y + 27 + $3 * $4 / 100))"
}
# Presses a prompt's button: yes (right) or no (left).
prompt_button() {
  local id w h x y s=$3
  read -r id w h x y <<<"$1"
  local left=226
  [ "$2" = yes ] && left=342
  click $((x + 39 + left * s / 100)) $((y + h - 51 - 60 * s / 100 + 16 * s / 100))
}
start_installer() { (cd "$out" && wine "$installer" "$@" </dev/null >/dev/null 2>&1 &); }
fresh_prefix() {
  tavik_wine_stop "$prefix"
  rm -rf "$prefix/drive_c/users/"*/AppData/Local/Qorvane3.0
  wine reg delete 'HKCU\Software\Mirelo-qorvane' /f >/dev/null 2>&1 || true
  tavik_wine_prefix_ready "$prefix"
}

for scale in 100 150; do
  for lang in en cn jp; do
    fresh_prefix
    tag="$lang-$scale"
    options=(--lang=$lang)
    [ "$scale" != 100 ] && options+=(--scale=$scale)
    start_installer "${options[@]}"
    main=$(wait_window "$(scaled 718 "$scale")")
    wait_height "${main%% *}" "$(scaled 478 "$scale")"
    shot "$tag-start" "$main"
    click $(content_point "$main" 300 362 "$scale")
    wait_height "${main%% *}" "$(scaled 538 "$scale")"
    shot "$tag-options" "$main"
    click $(content_point "$main" 320 10 "$scale")
    xdotool key Escape
    box=$(wait_window "$(scaled 498 "$scale")")
    shot "$tag-exit-prompt" "$box" 420
    prompt_button "$box" no "$scale"
    sleep 1
  done
done

# English at 100 %: the keyboard focus on "Custom Options" after two Tabs.
fresh_prefix
start_installer --lang=en
main=$(wait_window 718)
wait_height "${main%% *}" 478
xdotool key Tab sleep 0.2 key Tab
sleep 0.5
shot en-100-keyboard-focus "$main"
tavik_wine_stop "$prefix"

# English at 100 %: a folder that cannot be written (a missing drive).
fresh_prefix
printf 'set LOCALAPPDATA=Q:\\missing\r\n"%s" --lang=en\r\n' "$(winepath -w "$installer")" \
  >"$prefix/drive_c/folder-error.bat"
(cd "$out" && wine cmd /c 'C:\folder-error.bat' </dev/null >/dev/null 2>&1 &)
main=$(wait_window 718)
wait_height "${main%% *}" 538
shot en-100-folder-error "$main"
tavik_wine_stop "$prefix"

# Progress, then the running application and a second installer.
fresh_prefix
start_installer --lang=en
main=$(wait_window 718)
wait_height "${main%% *}" 478
click $(content_point "$main" 320 283 100)
sleep 0.4
shot en-100-progress "$main"
sleep 5  # the install ends and the launcher starts the sample application
start_installer --lang=en
box=$(wait_window 498)
shot en-100-running-app-prompt "$box" 420
prompt_button "$box" yes 100  # "Install Now" ends the application
main=$(wait_window 718)
start_installer --lang=en
sleep 1
box=$(windows | awk '$2 == 498' | head -n 1)
[ -n "$box" ] || box=$(wait_window 498)
shot en-100-second-installer-prompt "$box" 420
tavik_wine_stop "$prefix"

# The failure prompt: an unattended install into a missing drive.
fresh_prefix
start_installer --S 'Q:\missing\4.9.5'
box=$(wait_window 498)
shot en-100-failure-prompt "$box" 420
echo "screenshots: $out"
