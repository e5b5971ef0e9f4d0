#!/usr/bin/env bash
# Sets everything up, builds the suite and runs its programs under Wine on the
# built-in sample product, then shows what they left behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/setup.sh"
"$root/scripts/build.sh"

. "$root/scripts/wine-prefix.sh"
prefix="$root/build/demo-wineprefix"
tavik_wine_prefix_ready "$prefix"
trap 'tavik_wine_stop "$prefix"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all

bin="$root/build/bin"
run() {
  echo "\$ wine $*"
  wine "$@" </dev/null
}

echo
echo "== Running the three programs in the Wine prefix $prefix"
run "$bin/TavikInstaller.exe" --command=quiet_install --lang=en
run "$bin/TavikLauncher.exe" --lang=en
run "$bin/TavikUninstaller.exe" --quiet

unix_path() { winepath -u "$(wine cmd /c echo "%$1%" </dev/null | tr -d '\r')" 2>/dev/null; }
appdata=$(unix_path APPDATA)
temp=$(unix_path TEMP)
echo
for log in "$appdata/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-installer.log" \
           "$appdata/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-launcher.log" \
           "$temp/TavikShell-ka-qorvane/sdk_storage/log/Qorvane3.0-uninstaller.log"; do
  echo "== $log (last lines)"
  tail -n 6 "$log"
  echo
done
