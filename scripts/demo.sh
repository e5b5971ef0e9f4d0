#!/usr/bin/env bash
# Sets everything up, builds the programs and the built-in sample application
# (no tests, x86_64 only, in build-demo/) and runs the suite's main job under
# Wine in a fresh prefix: a quiet install of the sample (installed tree,
# registry records, shortcuts, log), a start through the installed launcher
# (how the application was started, the tidied root) and the quiet uninstall
# (nothing left). Says how long each stage took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-demo"

stage_names=()
stage_seconds=()
stage_start=$(date +%s.%N)
# Closes the running stage under the name $1 and starts the next one.
stage_done() {
  local now
  now=$(date +%s.%N)
  stage_names+=("$1")
  stage_seconds+=("$(awk -v a="$stage_start" -v b="$now" 'BEGIN { printf "%.1f", b - a }')")
  stage_start=$now
}
report_stages() {
  [ ${#stage_names[@]} -gt 0 ] || return 0
  echo
  echo "== Time per stage"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-34s %6s s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
}

"$root/scripts/setup.sh"
stage_done "setup (packages, sources)"
werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-x86_64-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTAVIK_BUILD_TESTS=OFF \
  -DTAVIK_WARNINGS_AS_ERRORS="$werror" >/dev/null
stage_done "configure"
# The installer carries the launcher, the uninstaller and the sample payload.
cmake --build "$build" --target tavik_installer -j"$(nproc)"
stage_done "build (installer and what it embeds)"

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
prefix="$build/demo-wineprefix"
tavik_wine_stop "$prefix"
rm -rf "$prefix" "$prefix.lock"
# The sample application opens a small window: Wine needs a display for it.
tavik_display_ready
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"; tavik_display_stop; report_stages' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all
stage_done "fresh Wine prefix"

bin="$build/bin"
unix_path() { winepath -u "$(wine cmd /c echo "%$1%" </dev/null | tr -d '\r')" 2>/dev/null; }
appdata=$(unix_path APPDATA)
localappdata=$(unix_path LOCALAPPDATA)
desktop="$prefix/drive_c/users/$(id -un)/Desktop"

echo
echo "== Quiet install of the sample application (prefix: $prefix)"
echo "\$ TavikInstaller.exe --command=quiet_install"
wine "$bin/TavikInstaller.exe" --command=quiet_install </dev/null
echo "  exit code 0"
stage_done "quiet install"

install_root="$localappdata/Qorvane3.0"
echo
echo "== Installed tree: $install_root"
(cd "$install_root" && find . -mindepth 1 | sort | sed 's|^\./|  |')
echo "  tavik.ini holds: \"$(cat "$install_root/tavik.ini")\""
echo
echo "== Registry records"
for key in 'HKCU\Software\Mirelo-qorvane' \
           'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirelo-qorvane'; do
  wine reg query "$key" </dev/null | tr -d '\r' | sed '/^$/d'
done
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Mirelo-qorvane </dev/null \
  | tr -d '\r' | sed '/^$/d'
echo
echo "== Shortcuts"
ls -1 "$desktop"/*.lnk "$appdata/Microsoft/Windows/Start Menu/Programs/"*.lnk 2>/dev/null | sed 's|^|  |'
echo
echo "== Installer log (progress lines shortened)"
grep -E 'InstallUtils::Install (start|success)|progress (2|3|9|12|15|18|20|92|94|96|97|98),' \
  "$appdata/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-installer.log" | cut -c1-150 | sed 's|^|  |'

# Waits up to $2 seconds for the test command $1 to succeed.
wait_for() {
  local waited=0
  until eval "$1"; do
    [ $waited -ge $(($2 * 10)) ] && return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

echo
echo "== Start through the installed launcher, as the desktop shortcut does"
launches="$appdata/TavikShell-ka-qorvane/sample-app/launches.txt"
echo "\$ Qorvane3.0.exe --open=notes.txt --lang=en --sample_exit_after=2000"
wine "$install_root/Qorvane3.0.exe" --open=notes.txt --lang=en --sample_exit_after=2000 </dev/null
if wait_for '[ -s "$launches" ]' 20; then
  echo "  The sample application recorded its start (launches.txt):"
  tr -d '\r' <"$launches" | sed 's/", "/",\n    "/g; s/^{/  {\n    /; s/}$/\n  }/'
else
  echo "  The sample application did not record a start." >&2
  exit 1
fi
echo "  Launcher log:"
grep -E "found exe|Launch app cmdline|tavik.ini" \
  "$appdata/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-launcher.log" | cut -c1-170 | sed 's|^|    |'
echo "  Root after the launch:"
(cd "$install_root" && find . -mindepth 1 -maxdepth 1 | sort | sed 's|^\./|    |')
stage_done "start through the launcher"

echo
echo "== Quiet uninstall, started as the list of installed programs starts it"
uninstall=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirelo-qorvane' \
  /v UninstallString </dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
echo "\$ \"$uninstall\" --quiet"
# The registered uninstaller hands the work to a copy of itself in TEMP and,
# being quiet, waits for it and ends with the copy's exit code.
wine "$uninstall" --quiet </dev/null
echo "  exit code 0"
uninstall_log="$(unix_path TEMP)/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-uninstaller.log"
stage_done "quiet uninstall"
gone() { if [ -e "$1" ]; then echo "  still there: $2"; else echo "  gone: $2"; fi; }
gone "$install_root" "install root $install_root"
gone "$appdata/TavikShell-ka-qorvane" "data folder"
gone "$desktop/Qorvane3.0.lnk" "desktop shortcut"
gone "$appdata/Microsoft/Windows/Start Menu/Programs/Qorvane3.0.lnk" "start menu shortcut"
for key in 'HKCU\Software\Mirelo-qorvane' \
           'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirelo-qorvane'; do
  if wine reg query "$key" </dev/null >/dev/null 2>&1; then echo "  still there: $key"; else echo "  gone: $key"; fi
done
if wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v Mirelo-qorvane \
  </dev/null >/dev/null 2>&1; then echo "  still there: Run value"; else echo "  gone: Run value Mirelo-qorvane"; fi
echo "  Uninstaller log (last lines):"
tail -n 3 "$uninstall_log" | tr -d '\r' | cut -c1-170 | sed 's|^|    |'
