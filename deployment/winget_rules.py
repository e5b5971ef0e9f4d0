"""Checks a multi-file winget manifest set against the rules of manifest
version 1.10.0: required fields, types, patterns, enumerations, lengths and
list limits as winget's published schemas state them, and the agreement the
files of one set need (same identifier, version and manifest version; the
version file's default locale is the locale file's). Fields this checker
does not know are refused, so that a misspelt field cannot pass.

    winget_rules.py <folder with the .yaml files>

Prints each broken rule and ends with 1 when there is one.
"""

import os
import re
import sys

import yaml

MANIFEST_VERSION = "1.10.0"


class Rule:
    def check(self, value, where, problems):
        raise NotImplementedError


class Text(Rule):
    def __init__(self, pattern=None, min_length=None, max_length=None, choices=None,
                 const=None, nullable=True):
        self.pattern = re.compile(pattern) if pattern else None
        self.min_length, self.max_length = min_length, max_length
        self.choices, self.const, self.nullable = choices, const, nullable

    def check(self, value, where, problems):
        if value is None and self.nullable:
            return
        if not isinstance(value, str):
            problems.append("%s: %r is not text" % (where, value))
            return
        if self.const is not None and value != self.const:
            problems.append("%s: must be %r, not %r" % (where, self.const, value))
        if self.choices is not None and value not in self.choices:
            problems.append("%s: %r is not one of %s" % (where, value, ", ".join(self.choices)))
        if self.min_length is not None and len(value) < self.min_length:
            problems.append("%s: shorter than %d characters" % (where, self.min_length))
        if self.max_length is not None and len(value) > self.max_length:
            problems.append("%s: longer than %d characters" % (where, self.max_length))
        if self.pattern and not self.pattern.search(value):
            problems.append("%s: %r does not match %s" % (where, value, self.pattern.pattern))


class Integer(Rule):
    def __init__(self, minimum, maximum, forbidden=()):
        self.minimum, self.maximum, self.forbidden = minimum, maximum, forbidden

    def check(self, value, where, problems):
        if isinstance(value, bool) or not isinstance(value, int):
            problems.append("%s: %r is not an integer" % (where, value))
        elif not self.minimum <= value <= self.maximum or value in self.forbidden:
            problems.append("%s: %d is not allowed" % (where, value))


class Boolean(Rule):
    def check(self, value, where, problems):
        if value is not None and not isinstance(value, bool):
            problems.append("%s: %r is not true or false" % (where, value))


class List(Rule):
    def __init__(self, item, max_items, min_items=0, unique=True):
        self.item, self.max_items, self.min_items, self.unique = item, max_items, min_items, unique

    def check(self, value, where, problems):
        if value is None and self.min_items == 0:
            return
        if not isinstance(value, list):
            problems.append("%s: not a list" % where)
            return
        if not self.min_items <= len(value) <= self.max_items:
            problems.append("%s: %d items, allowed %d to %d"
                            % (where, len(value), self.min_items, self.max_items))
        if self.unique:
            seen = []
            for item in value:
                if item in seen:
                    problems.append("%s: %r is listed twice" % (where, item))
                seen.append(item)
        for index, item in enumerate(value):
            self.item.check(item, "%s[%d]" % (where, index), problems)


class Record(Rule):
    def __init__(self, fields, required=()):
        self.fields, self.required = fields, required

    def check(self, value, where, problems):
        if not isinstance(value, dict):
            problems.append("%s: not a mapping" % where)
            return
        for name in self.required:
            if name not in value:
                problems.append("%s: the required field %s is missing" % (where, name))
        for name, item in value.items():
            rule = self.fields.get(name)
            if rule is None:
                problems.append("%s: %s is not a field of this manifest" % (where, name))
            else:
                rule.check(item, "%s.%s" % (where, name), problems)


# --- Values shared by the manifests.

_NAME_PART = r'[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}'
_FILE_TEXT = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
_NUMBER = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
_LOCALE = r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"

IDENTIFIER = Text(r"^%s(\.%s){1,7}$" % (_NAME_PART, _NAME_PART), max_length=128,
                  nullable=False)
VERSION = Text(_FILE_TEXT, max_length=128, nullable=False)
LOCALE = Text(_LOCALE, max_length=20)
MANIFEST_VERSION_TEXT = Text(r"^%s(\.%s){2}$" % (_NUMBER, _NUMBER), nullable=False)
URL = Text(r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$", max_length=2048)
SHA256 = Text(r"^[A-Fa-f0-9]{64}$")
PRODUCT_CODE = Text(min_length=1, max_length=255)
INSTALLER_TYPES = ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn",
                   "pwa", "portable", "advancedInstaller"]
RETURN_CODE = Integer(-2147483648, 4294967295, forbidden=(0,))
RETURN_RESPONSES = [
    "packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
    "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
    "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
    "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
    "custom"]


def _switch(max_length=512):
    return Text(min_length=1, max_length=max_length)


# What the root of the installer manifest and each installer may both say.
_INSTALLER_FIELDS = {
    "InstallerLocale": LOCALE,
    "Platform": List(Text(choices=["Windows.Desktop", "Windows.Universal"]), 2),
    "MinimumOSVersion": Text(r"^%s(\.%s){0,3}$" % (_NUMBER, _NUMBER)),
    "InstallerType": Text(choices=INSTALLER_TYPES),
    "Scope": Text(choices=["user", "machine"]),
    "InstallModes": List(Text(choices=["interactive", "silent", "silentWithProgress"]), 3),
    "InstallerSwitches": Record({
        "Silent": _switch(), "SilentWithProgress": _switch(), "Interactive": _switch(),
        "InstallLocation": _switch(), "Log": _switch(), "Upgrade": _switch(),
        "Custom": _switch(2048), "Repair": _switch()}),
    "InstallerSuccessCodes": List(RETURN_CODE, 16),
    "ExpectedReturnCodes": List(Record({
        "InstallerReturnCode": RETURN_CODE,
        "ReturnResponse": Text(choices=RETURN_RESPONSES, nullable=False),
        "ReturnResponseUrl": URL,
    }, required=("InstallerReturnCode", "ReturnResponse")), 128, unique=False),
    "UpgradeBehavior": Text(choices=["install", "uninstallPrevious", "deny"]),
    "Commands": List(Text(min_length=1, max_length=40), 16),
    "FileExtensions": List(Text(_FILE_TEXT, max_length=64), 512),
    "ProductCode": PRODUCT_CODE,
    "ReleaseDate": Text(r"^\d{4}-\d{2}-\d{2}$"),
    "InstallLocationRequired": Boolean(),
    "RequireExplicitUpgrade": Boolean(),
    "DisplayInstallWarnings": Boolean(),
    "InstallerAbortsTerminal": Boolean(),
    "UnsupportedOSArchitectures": List(Text(choices=["x86", "x64", "arm", "arm64"]), 4),
    "UnsupportedArguments": List(Text(choices=["log", "location"]), 2),
    "AppsAndFeaturesEntries": List(Record({
        "DisplayName": Text(min_length=1, max_length=256),
        "Publisher": Text(min_length=1, max_length=256),
        "DisplayVersion": Text(min_length=1, max_length=128),
        "ProductCode": PRODUCT_CODE,
        "UpgradeCode": PRODUCT_CODE,
        "InstallerType": Text(choices=INSTALLER_TYPES),
    }), 128),
    "ElevationRequirement": Text(choices=["elevationRequired", "elevationProhibited",
                                          "elevatesSelf"]),
    "DownloadCommandProhibited": Boolean(),
}

_INSTALLER = Record(dict(_INSTALLER_FIELDS, **{
    "Architecture": Text(choices=["x86", "x64", "arm", "arm64", "neutral"], nullable=False),
    "InstallerUrl": Text(r"^([Hh][Tt][Tt][Pp][Ss]?)://.+$", max_length=2048, nullable=False),
    "InstallerSha256": Text(r"^[A-Fa-f0-9]{64}$", nullable=False),
}), required=("Architecture", "InstallerUrl", "InstallerSha256"))

_COMMON = {"PackageIdentifier": IDENTIFIER, "PackageVersion": VERSION,
           "ManifestVersion": MANIFEST_VERSION_TEXT}
_COMMON_REQUIRED = ("PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion")

RULES = {
    "version": Record(dict(_COMMON, DefaultLocale=Text(_LOCALE, max_length=20, nullable=False),
                           ManifestType=Text(const="version", nullable=False)),
                      required=_COMMON_REQUIRED + ("DefaultLocale",)),
    "installer": Record(dict(_COMMON, **_INSTALLER_FIELDS,
                             Channel=Text(min_length=1, max_length=16),
                             Installers=List(_INSTALLER, 1024, min_items=1, unique=False),
                             ManifestType=Text(const="installer", nullable=False)),
                        required=_COMMON_REQUIRED + ("Installers",)),
    "defaultLocale": Record(dict(
        _COMMON,
        PackageLocale=Text(_LOCALE, max_length=20, nullable=False),
        Publisher=Text(min_length=2, max_length=256, nullable=False),
        PublisherUrl=URL, PublisherSupportUrl=URL, PrivacyUrl=URL,
        Author=Text(min_length=2, max_length=256),
        PackageName=Text(min_length=2, max_length=256, nullable=False),
        PackageUrl=URL,
        License=Text(min_length=3, max_length=512, nullable=False),
        LicenseUrl=URL,
        Copyright=Text(min_length=3, max_length=512),
        CopyrightUrl=URL,
        ShortDescription=Text(min_length=3, max_length=256, nullable=False),
        Description=Text(min_length=3, max_length=10000),
        Moniker=Text(min_length=1, max_length=40),
        Tags=List(Text(min_length=1, max_length=40), 16),
        ReleaseNotes=Text(min_length=1, max_length=10000),
        ReleaseNotesUrl=URL,
        ManifestType=Text(const="defaultLocale", nullable=False)),
        required=_COMMON_REQUIRED + ("PackageLocale", "Publisher", "PackageName", "License",
                                     "ShortDescription")),
}


def check_installers(manifest, where, problems):
    """What the schema cannot say: every installer has a type (its own or the
    root's), and no two installers answer the same choice."""
    seen = []
    for index, installer in enumerate(manifest.get("Installers") or []):
        if not isinstance(installer, dict):
            continue
        kind = installer.get("InstallerType", manifest.get("InstallerType"))
        if not kind:
            problems.append("%s.Installers[%d]: no InstallerType here or at the root"
                            % (where, index))
        key = (installer.get("Architecture"), kind,
               installer.get("Scope", manifest.get("Scope")),
               installer.get("InstallerLocale", manifest.get("InstallerLocale")))
        if key in seen:
            problems.append("%s.Installers[%d]: another installer has the same architecture, "
                            "type, scope and locale" % (where, index))
        seen.append(key)


def check_documents(documents):
    """documents: file name -> parsed YAML. Returns the broken rules."""
    problems = []
    by_type = {}
    for name, manifest in sorted(documents.items()):
        if not isinstance(manifest, dict):
            problems.append("%s: not a mapping" % name)
            continue
        kind = manifest.get("ManifestType")
        if kind not in RULES:
            problems.append("%s: ManifestType %r is none of %s" % (name, kind, ", ".join(RULES)))
            continue
        if kind in by_type:
            problems.append("%s: a second %s manifest (%s)" % (name, kind, by_type[kind][0]))
            continue
        by_type[kind] = (name, manifest)
        RULES[kind].check(manifest, name, problems)
        if manifest.get("ManifestVersion") != MANIFEST_VERSION:
            problems.append("%s: ManifestVersion is not %s" % (name, MANIFEST_VERSION))
        if kind == "installer":
            check_installers(manifest, name, problems)
    for kind in RULES:
        if kind not in by_type:
            problems.append("the set has no %s manifest" % kind)
    for field in ("PackageIdentifier", "PackageVersion"):
        values = {m.get(field) for _, m in by_type.values()}
        if len(values) > 1:
            problems.append("the files disagree on %s: %s" % (field, sorted(map(str, values))))
    if "version" in by_type and "defaultLocale" in by_type:
        if by_type["version"][1].get("DefaultLocale") != by_type["defaultLocale"][1].get(
                "PackageLocale"):
            problems.append("the version manifest's DefaultLocale is not the default locale "
                            "manifest's PackageLocale")
    return problems


def load_folder(folder):
    documents = {}
    for name in sorted(os.listdir(folder)):
        if name.endswith(".yaml"):
            with open(os.path.join(folder, name), encoding="utf-8") as text:
                documents[name] = yaml.safe_load(text)
    return documents


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        problems = check_documents(load_folder(argv[1]))
    except (OSError, yaml.YAMLError) as error:
        problems = [str(error)]
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
