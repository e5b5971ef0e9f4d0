#!/usr/bin/env bash
# Sets everything up, builds the suite with the built-in sample application
# and runs its main job under Wine in a fresh prefix: a quiet install of the
# sample (installed tree, registry records, shortcuts, log), a start through the
# installed launcher (how the application was started, the tidied root) and the
# quiet uninstall (nothing left).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

. "$root/scripts/wine-prefix.sh"
. "$root/scripts/display.sh"
prefix="$root/build/demo-wineprefix"
tavik_wine_stop "$prefix"
rm -rf "$prefix" "$prefix.lock"
# The sample application opens a small window: Wine needs a display for it.
tavik_display_ready
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"; tavik_display_stop' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all

bin="$root/build/bin"
unix_path() { winepath -u "$(wine cmd /c echo "%$1%" </dev/null | tr -d '\r')" 2>/dev/null; }
appdata=$(unix_path APPDATA)
localappdata=$(unix_path LOCALAPPDATA)
desktop="$prefix/drive_c/users/$(id -un)/Desktop"

echo
echo "== Quiet install of the sample application (prefix: $prefix)"
echo "\$ TavikInstaller.exe --command=quiet_install"
wine "$bin/TavikInstaller.exe" --command=quiet_install </dev/null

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

echo
echo "== Quiet uninstall, started as the list of installed programs starts it"
uninstall=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Mirelo-qorvane' \
  /v UninstallString </dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
echo "\$ \"$uninstall\" --quiet"
wine "$uninstall" --quiet </dev/null
# The registered uninstaller hands the work to a copy of itself in TEMP.
uninstall_log="$(unix_path TEMP)/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-uninstaller.log"
wait_for 'grep -q "UninstallUtils::Uninstall success" "$uninstall_log" 2>/dev/null' 60 || true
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
