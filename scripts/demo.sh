#!/usr/bin/env bash
# Sets everything up, builds the suite with the built-in sample application
# and runs its main job under Wine: a quiet install of the sample into a fresh
# prefix, then shows the installed tree, the registry records and shortcuts.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

. "$root/scripts/wine-prefix.sh"
prefix="$root/build/demo-wineprefix"
tavik_wine_stop "$prefix"
rm -rf "$prefix" "$prefix.lock"
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"' EXIT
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
