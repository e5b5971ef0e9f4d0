#!/usr/bin/env bash
# The winget manifests and the README's deployment settings against real
# installs, in a fresh Wine prefix of its own: the hashes are those of the
# built files; the per-user install made with the README's install command
# writes the uninstall entry that the manifest's product code, names and the
# detection rule expect, and the README's uninstall command removes it with
# exit code 0; the MSI, installed with msiexec, registers the product code and
# entry the manifest names, and msiexec /x with that code removes it.
#
#   deployed_install_test.sh <build dir> <manifest folder> <product configuration>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 manifests=$2 config=$3

work="$build/winget-check"
. "$root/scripts/wine-check.sh"
tavik_check_prefix "$work"
sha256() { sha256sum "$1" | cut -d ' ' -f 1 | tr a-f A-F; }

# manifest <installer type> <field>: a field of that installer, "entry.<field>"
# of its first uninstall entry.
manifest() {
  PYTHONPATH="$root/deployment" python3 -B - "$manifests" "$1" "$2" <<'PY'
import sys, winget_rules
folder, kind, field = sys.argv[1:]
documents = winget_rules.load_folder(folder).values()
installer_manifest = next(d for d in documents if d["ManifestType"] == "installer")
installer = next(i for i in installer_manifest["Installers"] if i["InstallerType"] == kind)
if field.startswith("entry."):
    installer = installer["AppsAndFeaturesEntries"][0]
    field = field[len("entry."):]
print(installer.get(field, "(none)"))
PY
}
readme_setting() {  # the README's install or uninstall command, or the detection key
  PYTHONPATH="$root/deployment" python3 -B - "$config" "$1" <<'PY'
import sys, product_config, readme_sections
config = product_config.read(sys.argv[1])
print({"install": readme_sections.install_command(),
       "uninstall": readme_sections.uninstall_command(config),
       "detection": readme_sections.detection_key(config)}[sys.argv[2]])
PY
}

echo "== The per-user installer"
installer="$build/bin/TavikInstaller.exe"
product_code=$(manifest exe ProductCode)
check "installer SHA-256" "$(sha256 "$installer")" "$(manifest exe InstallerSha256)"
check "entry's product code" "$product_code" "$(manifest exe entry.ProductCode)"
install=$(readme_setting install)
check "install command" "TavikInstaller.exe --command=quiet_install" "$install"
# shellcheck disable=SC2086  # the arguments split as the command line says
(cd "$build/bin" && wine ${install%% *} ${install#* } </dev/null >/dev/null 2>&1)
check "install exit code" 0 $?
entry="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
detection=$(readme_setting detection)
check "detection key is the entry" "HKEY_CURRENT_USER${entry#HKCU}" "$detection"
for field in DisplayName DisplayVersion Publisher; do
  check "entry $field" "$(manifest exe "entry.$field")" "$(reg_value "$entry" "$field")"
done
check "entry QuietUninstallString names the default folder's uninstaller" yes \
  "$(reg_value "$entry" QuietUninstallString | grep -q '\\uninstall.exe" --quiet$' && echo yes || echo no)"

echo "== The README's uninstall command, as a deployment engine's command line"
printf '@%s\r\n@exit /b %%errorlevel%%\r\n' "$(readme_setting uninstall)" >"$work/uninstall.cmd"
wine cmd /c "$(winepath -w "$work/uninstall.cmd")" </dev/null >/dev/null 2>&1
check "uninstall exit code" 0 $?
check "entry removed" no "$(key_exists "$entry")"

echo "== The MSI"
msi=$(find "$build/bin" -maxdepth 1 -name '*.msi' | head -n 1)
if [ -z "$msi" ]; then
  echo "skipped: this build makes no MSI"
else
  msi_code=$(manifest msi ProductCode)
  check "MSI SHA-256" "$(sha256 "$msi")" "$(manifest msi InstallerSha256)"
  check "entry's product code" "$msi_code" "$(manifest msi entry.ProductCode)"
  wine msiexec /i "$(winepath -w "$msi")" /qn </dev/null >/dev/null 2>&1
  check "msiexec /i exit code" 0 $?
  msi_entry="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$msi_code"
  check "the product code's entry" yes "$(key_exists "$msi_entry")"
  for field in DisplayName DisplayVersion Publisher; do
    check "MSI entry $field" "$(manifest msi "entry.$field")" "$(reg_value "$msi_entry" "$field")"
  done
  wine msiexec /x "$msi_code" /qn </dev/null >/dev/null 2>&1
  check "msiexec /x <product code> exit code" 0 $?
  check "MSI entry removed" no "$(key_exists "$msi_entry")"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
