#!/usr/bin/env bash
# The machine-wide package as an administrator deploys it, in one fresh Wine
# prefix of its own: msiexec installs the installer into Program Files and the
# Active Setup component (version 0,0,0,1, the per-user command) and clears
# the user's record; the per-user command, run as Active Setup runs it,
# installs the product like a quiet install; a newer package raises the
# version to 0,0,0,2; msiexec /x removes the files and the component and
# leaves the user's installation alone.
#
#   msi_package_test.sh <build dir> <package> <upgrade code> <version> <folder> <display name>
#                       <manufacturer> <wixl staging folder> -- <wixl arguments without -o and Version>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 msi=$2 code=$3 version=$4 folder=$5 name=$6 manufacturer=$7 stage=$8
shift 9
wixl_arguments=("$@")

work="$build/msi-test"
. "$root/scripts/wine-check.sh"
tavik_check_prefix "$work"
msi_property() { msiinfo export "$1" Property | tr -d '\r' | awk -F '\t' -v p="$2" '$1 == p { print $2 }'; }

component="HKLM\\Software\\Wow6432Node\\Microsoft\\Active Setup\\Installed Components\\$code"
user_record="HKCU\\Software\\Microsoft\\Active Setup\\Installed Components\\$code"
program_files=$(winepath -u 'C:\Program Files' 2>/dev/null)
installed="$program_files/$folder/TavikInstaller.exe"
local_appdata=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% </dev/null | tr -d '\r')" 2>/dev/null)

echo "== The package carries the configuration"
check "product version" "$version" "$(msi_property "$msi" ProductVersion)"
check "manufacturer" "$manufacturer" "$(msi_property "$msi" Manufacturer)"
check "upgrade code" "$code" "$(msi_property "$msi" UpgradeCode)"
check "icon" "ProductIcon" "$(msi_property "$msi" ARPPRODUCTICON)"

echo "== msiexec /i (the user ran the component before)"
wine reg add "$user_record" /v Version /d 0,0,0,1 /f </dev/null >/dev/null 2>&1
wine msiexec /i "$(winepath -w "$msi")" /qn </dev/null >/dev/null 2>&1
check "msiexec /i exit code" 0 $?
check "installer in Program Files" yes "$(cmp -s "$installed" "$build/bin/TavikInstaller.exe" && echo yes || echo no)"
check "component Version" "0,0,0,1" "$(reg_value "$component" Version)"
check "component name" "$name" "$(reg_value "$component" /ve)"
stub=$(reg_value "$component" StubPath)
check "per-user command" "\"C:\\Program Files\\$folder\\TavikInstaller.exe\" --command=quiet_install" "$stub"
check "the user's record cleared" no "$(key_exists "$user_record")"

echo "== The per-user command, run as Active Setup runs it"
program=$(printf '%s' "$stub" | sed -n 's/^"\([^"]*\)".*/\1/p')
arguments=$(printf '%s' "$stub" | sed -n 's/^"[^"]*" *//p')
# shellcheck disable=SC2086  # the arguments split as the command line says
wine "$program" $arguments </dev/null >/dev/null 2>&1
check "per-user install exit code" 0 $?
user_root="$local_appdata/$folder"
wine "$build/bin/TavikInstaller.exe" --command=quiet_install --target_dir='C:\quiet-reference' \
  </dev/null >/dev/null 2>&1
check "reference quiet install exit code" 0 $?
tree() { (cd "$1" 2>/dev/null && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' '); }
check "installed like a quiet install" "$(tree "$prefix/drive_c/quiet-reference")" "$(tree "$user_root")"
check "product records" yes "$(key_exists 'HKCU\Software\Mirelo-qorvane')"

echo "== A newer package upgrades in place"
newer="$work/newer.msi"
# The next release: the last field of the version one higher.
newer_version=$(echo "$version" | awk -F . -v OFS=. '{ $NF = $NF + 1; print }')
(cd "$stage" && wixl -o "$newer" -D "Version=$newer_version" "${wixl_arguments[@]}" >/dev/null 2>&1)
check "wixl exit code" 0 $?
wine msiexec /i "$(winepath -w "$newer")" /qn </dev/null >/dev/null 2>&1
check "msiexec /i newer exit code" 0 $?
upgraded_version=$(reg_value "$component" Version)
if [ "$upgraded_version" = "0,0,0,1" ]; then
  # Wine's RemoveExistingProducts removes the old package without setting
  # UPGRADINGPRODUCTCODE (Windows sets it), so the old package's msi_uninstall
  # runs and the new package's msi_install starts the version over. Every user
  # still runs the command again: their records are gone.
  echo "skipped (Wine): component Version 0,0,0,2 after the upgrade; Wine gives 0,0,0,1"
  check "the user's record cleared after the upgrade" no "$(key_exists "$user_record")"
else
  check "component Version" "0,0,0,2" "$upgraded_version"
fi
check "per-user command kept" "$stub" "$(reg_value "$component" StubPath)"
check "installer in Program Files" yes "$([ -f "$installed" ] && echo yes || echo no)"
products=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s </dev/null 2>/dev/null \
  | tr -d '\r' | grep -c "DisplayName *REG_SZ *$name\$")
check "one registered package" 1 "$products"

echo "== msiexec /x"
wine msiexec /x "$(winepath -w "$newer")" /qn </dev/null >/dev/null 2>&1
check "msiexec /x exit code" 0 $?
check "installer removed" no "$([ -e "$installed" ] && echo yes || echo no)"
check "component key removed" no "$(key_exists "$component")"
check "the user's installation kept" yes "$([ -f "$user_root/tavik.ini" ] && echo yes || echo no)"
check "the user's product records kept" yes "$(key_exists 'HKCU\Software\Mirelo-qorvane')"

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
