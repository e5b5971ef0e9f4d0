"""Writes the winget manifest set (version, installer, default locale; manifest
version 1.10.0) for the installer the build made and, when given, its MSI.

    winget_manifests.py --readme README.md --config config.json --out <folder>
        --installer <TavikInstaller.exe> --architecture x64|x86 [--installer-url <url>]
        [--msi <package.msi> --msiinfo <msiinfo> [--msi-url <url>]]

Everything comes from the product configuration ("package_identifier",
"product_version", "product_name", "company_name", "uninstall_key",
"msi_upgrade_code", "license", "short_description", "homepage"), the files
themselves (SHA-256, the MSI's product code) and the README's exit-code
table. A download address that is not given is a placeholder, which the
manifest says in a comment.
"""

import argparse
import hashlib
import os
import re
import subprocess
import sys

import product_config
import readme_tables
import return_codes

MANIFEST_VERSION = "1.10.0"
DEFAULT_LOCALE = "en-US"
PLACEHOLDER_HOST = "https://downloads.invalid/"
SCHEMA_URL = "https://aka.ms/winget-manifest.%s.%s.schema.json"

# The deployed install: no window, the same with or without progress (the
# quiet install shows none).
QUIET_SWITCH = "--command=quiet_install"


class ManifestError(Exception):
    pass


def config_text(config, *keys, required=True):
    value = config
    for key in keys:
        value = value.get(key) if isinstance(value, dict) else None
    if isinstance(value, str) and value:
        return value
    if required:
        raise ManifestError("the product configuration has no \"%s\", which the winget "
                            "manifests need" % ".".join(keys))
    return ""


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as data:
        for block in iter(lambda: data.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def msi_property(msiinfo, msi, name):
    table = subprocess.run([msiinfo, "export", msi, "Property"], check=True,
                           capture_output=True, text=True).stdout
    for line in table.splitlines():
        fields = line.split("\t")
        if len(fields) == 2 and fields[0] == name:
            return fields[1].strip()
    raise ManifestError("%s has no %s property" % (msi, name))


# --- YAML: the few forms the manifests use, quoted wherever a plain scalar
# could be read as anything but the same text.

_PLAIN = re.compile(r"[A-Za-z][A-Za-z0-9 ._()+-]*")
_WORDS = {"true", "false", "yes", "no", "on", "off", "null", "y", "n"}


def scalar(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    text = str(value)
    if _PLAIN.fullmatch(text) and text.lower() not in _WORDS and not text.endswith(" "):
        return text
    return "'" + text.replace("'", "''") + "'"


def emit(value, indent=0):
    """value (dict, list or scalar) as YAML block lines."""
    pad = " " * indent
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, (dict, list)):
                lines.append("%s%s:" % (pad, key))
                lines.extend(emit(item, indent + 2))
            else:
                lines.append("%s%s: %s" % (pad, key, scalar(item)))
    elif isinstance(value, list):
        for item in value:
            if isinstance(item, dict):
                inner = emit(item, indent + 2)
                inner[0] = pad + "- " + inner[0][indent + 2:]
                lines.extend(inner)
            else:
                lines.append("%s- %s" % (pad, scalar(item)))
    else:
        raise ManifestError("not a block value: %r" % (value,))
    return lines


def document(manifest_type, comments, fields):
    header = ["# Written by the build (deployment/winget_manifests.py); do not edit.",
              "# yaml-language-server: $schema=" + SCHEMA_URL % (manifest_type, MANIFEST_VERSION)]
    header += ["# " + line for line in comments]
    return "\n".join(header + [""] + emit(fields)) + "\n"


# --- The three manifests.

def expected_return_codes(readme):
    codes = []
    for code in return_codes.engine_codes(readme, readme_tables.INSTALLER):
        if code.code != 0:
            codes.append({"InstallerReturnCode": code.code, "ReturnResponse": code.winget})
    return codes


def build_manifests(readme, config, installer, architecture, installer_url, msi=None,
                    msi_product_code="", msi_url=""):
    identifier = config_text(config, "package_identifier")
    version = config_text(config, "product_version")
    name = config_text(config, "product_name", "en")
    publisher = config_text(config, "company_name")
    comments = []
    if not installer_url:
        installer_url = PLACEHOLDER_HOST + os.path.basename(installer)
        comments.append("InstallerUrl %s is a placeholder: give the download address with "
                        "-DTAVIK_WINGET_INSTALLER_URL=<url>." % installer_url)

    entry = {"DisplayName": name, "Publisher": publisher, "DisplayVersion": version}
    installers = [{
        "Architecture": architecture,
        "InstallerType": "exe",
        "Scope": "user",
        "InstallerUrl": installer_url,
        "InstallerSha256": sha256_of(installer),
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "InstallerSwitches": {"Silent": QUIET_SWITCH, "SilentWithProgress": QUIET_SWITCH},
        "ExpectedReturnCodes": expected_return_codes(readme),
        "UpgradeBehavior": "install",
        "ProductCode": config_text(config, "uninstall_key"),
        "AppsAndFeaturesEntries": [dict(entry, ProductCode=config_text(config, "uninstall_key"),
                                        InstallerType="exe")],
    }]
    if msi:
        if not msi_url:
            msi_url = PLACEHOLDER_HOST + os.path.basename(msi)
            comments.append("InstallerUrl %s is a placeholder: give the download address with "
                            "-DTAVIK_WINGET_MSI_URL=<url>." % msi_url)
        msi_entry = dict(entry, ProductCode=msi_product_code,
                         UpgradeCode=config_text(config, "msi_upgrade_code").upper(),
                         InstallerType="msi")
        installers.append({
            "Architecture": architecture,
            "InstallerType": "msi",
            "Scope": "machine",
            "InstallerUrl": msi_url,
            "InstallerSha256": sha256_of(msi),
            "UpgradeBehavior": "install",
            "ProductCode": msi_product_code,
            "AppsAndFeaturesEntries": [msi_entry],
        })

    common = {"PackageIdentifier": identifier, "PackageVersion": version}
    version_manifest = dict(common, DefaultLocale=DEFAULT_LOCALE, ManifestType="version",
                            ManifestVersion=MANIFEST_VERSION)
    installer_manifest = dict(common, Installers=installers, ManifestType="installer",
                              ManifestVersion=MANIFEST_VERSION)
    locale = dict(common, PackageLocale=DEFAULT_LOCALE, Publisher=publisher, PackageName=name)
    homepage = config_text(config, "homepage", required=False)
    if homepage:
        locale["PackageUrl"] = homepage
    locale.update(License=config_text(config, "license"),
                  ShortDescription=config_text(config, "short_description"),
                  ManifestType="defaultLocale", ManifestVersion=MANIFEST_VERSION)
    return {
        identifier + ".yaml": document("version", [], version_manifest),
        identifier + ".installer.yaml": document("installer", comments, installer_manifest),
        identifier + ".locale." + DEFAULT_LOCALE + ".yaml":
            document("defaultLocale", [], locale),
    }


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readme", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--installer", required=True)
    parser.add_argument("--architecture", required=True, choices=["x64", "x86"])
    parser.add_argument("--installer-url", default="")
    parser.add_argument("--msi", default="")
    parser.add_argument("--msiinfo", default="msiinfo")
    parser.add_argument("--msi-url", default="")
    args = parser.parse_args(argv[1:])
    try:
        product_code = msi_property(args.msiinfo, args.msi, "ProductCode") if args.msi else ""
        files = build_manifests(readme_tables.read(args.readme), product_config.read(args.config),
                                args.installer, args.architecture, args.installer_url,
                                args.msi, product_code, args.msi_url)
    except (ManifestError, readme_tables.ReadmeError, OSError, ValueError,
            subprocess.CalledProcessError) as error:
        sys.stderr.write("winget_manifests.py: %s\n" % error)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for stale in os.listdir(args.out):
        if stale.endswith(".yaml") and stale not in files:
            os.remove(os.path.join(args.out, stale))
    for file_name, text in files.items():
        with open(os.path.join(args.out, file_name), "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
