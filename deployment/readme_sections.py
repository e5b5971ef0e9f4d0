"""Writes (or checks) the README's generated deployment blocks: the Intune and
Configuration Manager settings with the return-code table, and the winget
manifest set of the sample build.

    readme_sections.py --readme README.md --config config.json --manifests <bin/winget>
                       (--write | --check)

--check ends with 1 when a block differs from what would be written; the
installers' SHA-256 values and the MSI's product code, which every build
changes, are compared as placeholders.
"""

import argparse
import os
import re
import sys

import product_config
import readme_tables
import return_codes

BEGIN = "<!-- begin: written by deployment/readme_sections.py (%s) -->"
END = "<!-- end: %s -->"
ENGINES = "engines"
MANIFESTS = "winget sample"

UNINSTALL_KEY = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"


def install_command():
    return "TavikInstaller.exe --command=quiet_install"


def uninstall_command(config):
    return ('cmd.exe /c ""%%LOCALAPPDATA%%\\%s\\uninstall.exe" --quiet"'
            % config["install_dir_name"])


def detection_key(config):
    return UNINSTALL_KEY + config["uninstall_key"]


def _meanings(readme, program):
    return {c.code: c for c in return_codes.engine_codes(readme, program)}


def engines_block(readme, config):
    name = config["product_name"]["en"]
    version = config["product_version"]
    installer = _meanings(readme, readme_tables.INSTALLER)
    uninstaller = _meanings(readme, readme_tables.UNINSTALLER)
    codes = sorted(set(installer) | set(uninstaller))
    lines = [
        "The per-user install, as a Win32 app in Intune (install behaviour *User*) or an",
        "application in Configuration Manager (installation behaviour *Install for user*):",
        "",
        "| Setting | Value |",
        "|---|---|",
        "| Install command | `%s` |" % install_command(),
        "| Uninstall command | `%s` (the entry's `QuietUninstallString` for the default"
        " folder; `cmd` expands the variable and passes the exit code on) |"
        % uninstall_command(config),
        "| Detection rule | registry key `%s`, value `DisplayVersion`, version comparison:"
        " greater than or equal to `%s`; not a 32-bit key on 64-bit clients |"
        % (detection_key(config), version),
        "",
        "The machine-wide package: install command `msiexec /i \"%s.msi\" /qn`, uninstall"
        " command `msiexec /x <product code> /qn`, detection rule the MSI product code"
        " (each build's package has its own: the winget manifest names it, as does"
        " `msiinfo export %s.msi Property`), installation behaviour *System*." % (name, name),
        "",
        "Return codes: the engines' own defaults already read 0 as success and 1618 as"
        " retry; every other code is a failure. Neither program ever asks for a restart,"
        " so 3010 (soft reboot) and 1641 (hard reboot) never occur.",
        "",
        "| Code | Installer `--command=quiet_install` | Uninstaller `--quiet` | Intune |"
        " Configuration Manager | winget (installer) |",
        "|---|---|---|---|---|---|",
    ]
    rows = []  # [codes, cells]: neighbouring codes that read the same share a row
    for code in codes:
        entry = installer.get(code) or uninstaller.get(code)
        cells = (installer[code].meaning if code in installer else "(not used)",
                 uninstaller[code].meaning if code in uninstaller else "(not used)",
                 entry.intune, entry.config_manager,
                 "`%s`" % entry.winget if entry.winget else "success")
        if rows and rows[-1][1] == cells and rows[-1][0][-1] + 1 == code:
            rows[-1][0].append(code)
        else:
            rows.append([[code], cells])
    for group, cells in rows:
        lines.append("| %s | %s |" % (", ".join(map(str, group)), " | ".join(cells)))
    return lines


def manifests_block(folder):
    lines = []
    for name in sorted(os.listdir(folder), key=lambda n: (n.count("."), n)):
        if not name.endswith(".yaml"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as manifest:
            text = manifest.read().rstrip("\n")
        lines += ["`%s`:" % name, "", "```yaml", text, "```", ""]
    return lines[:-1]


def replace_block(readme, tag, lines):
    begin, end = BEGIN % tag, END % tag
    pattern = re.compile(re.escape(begin) + r"\n.*?" + re.escape(end), re.S)
    if not pattern.search(readme):
        raise readme_tables.ReadmeError("the README has no block %r" % tag)
    return pattern.sub(lambda _: "\n".join([begin] + lines + [end]), readme, count=1)


_VOLATILE = [
    (re.compile(r"(InstallerSha256: )'?[0-9A-Fa-f]{64}'?"), r"\1<sha256>"),
    (re.compile(r"(ProductCode: )'\{[0-9A-Fa-f-]{36}\}'"), r"\1<msi product code>"),
]


def without_build_values(text):
    for pattern, replacement in _VOLATILE:
        text = pattern.sub(replacement, text)
    return text


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readme", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--manifests", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    args = parser.parse_args(argv[1:])
    try:
        readme = readme_tables.read(args.readme)
        config = product_config.read(args.config)
        wanted = replace_block(readme, ENGINES, engines_block(readme, config))
        wanted = replace_block(wanted, MANIFESTS, manifests_block(args.manifests))
    except (readme_tables.ReadmeError, OSError, KeyError, ValueError) as error:
        sys.stderr.write("readme_sections.py: %s\n" % error)
        return 1
    if args.write:
        if wanted != readme:
            with open(args.readme, "w", encoding="utf-8") as out:
                out.write(wanted)
        return 0
    if without_build_values(wanted) != without_build_values(readme):
        sys.stderr.write("README.md's deployment blocks are not what the build writes: run "
                         "deployment/readme_sections.py --write with this build's manifests\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
