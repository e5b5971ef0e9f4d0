"""The deployment scripts on their own: the README's tables against the exit
code headers, the manifest rules against broken manifests, the YAML the
generator writes.

    python3 -B -m unittest discover -s deployment/tests   (deployment/ on PYTHONPATH)
"""

import copy
import os
import re
import tempfile
import unittest

import yaml

import product_config
import readme_tables
import return_codes
import winget_manifests
import winget_rules

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
README = readme_tables.read(os.path.join(ROOT, "README.md"))
CONFIG = product_config.read(os.path.join(ROOT, "installer", "resources", "config.json"))


def header_text(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as header:
        return header.read()


def header_lists(text):
    """What a program's exit-code header says: {exit code: constant name}, and the
    rows (constexpr structs such as {result, exit code}) that none of its lists
    (constexpr arrays) holds."""
    codes = {}
    rows = []

    def add(code, name):
        if code in codes:
            raise ValueError("%s and %s share the exit code %d" % (codes[code], name, code))
        codes[code] = name

    for name, value in re.findall(r"constexpr int (k\w+) = (\d+);", text):
        add(int(value), name)
    for name, fields in re.findall(r"constexpr \w+ (k\w+) = \{([^}]*)\};", text):
        rows.append(name)
        # The first field is the procedure's result, every further one an exit code.
        for field in [f.strip() for f in fields.split(",")][1:]:
            add(int(field), name)
    listed = set()
    for members in re.findall(r"constexpr \w+ k\w+\[\] = \{([^}]*)\};", text):
        listed.update(m.strip() for m in members.split(","))
    return codes, [r for r in rows if r not in listed]


def mismatches(text, readme, program):
    """How the README's exit-code table and a program's list disagree."""
    codes, unlisted = header_lists(text)
    documented = set()
    for row in readme_tables.exit_codes(readme):
        if row.program == program:
            documented.update(row.codes)
    problems = ["%s is in no list, so no run ends with its code" % r for r in unlisted]
    problems += ["the README does not list %d (%s)" % (c, codes[c])
                 for c in sorted(set(codes) - documented)]
    problems += ["the README lists %d, which the list does not have" % c
                 for c in sorted(documented - set(codes))]
    return problems


class ReadmeAgainstHeaders(unittest.TestCase):
    HEADERS = [("installer/results/installer_exit_codes.h", readme_tables.INSTALLER),
               ("uninstaller/uninstaller_exit_codes.h", readme_tables.UNINSTALLER)]

    def test_the_readme_lists_each_code_of_each_program(self):
        for header, program in self.HEADERS:
            self.assertEqual(mismatches(header_text(header), README, program), [], header)

    def test_a_disagreement_is_named(self):
        installer = header_text("installer/results/installer_exit_codes.h")
        cases = [
            # A code the README has lost.
            (installer, README.replace("| | 18 | ", "| | 17 | ", 1),
             ["the README does not list 18 (kInstallDesktopShortcutFailed)"]),
            # A stale number the list no longer has.
            (installer.replace("kPackTrailerFailed = {-8, 28}", "kPackTrailerFailed = {-8, 29}"),
             README, ["the README does not list 29 (kPackTrailerFailed)",
                      "the README lists 28, which the list does not have"]),
            # A row that no run's list holds.
            (installer.replace("kPackWriteFailed,", "", 1), README,
             ["kPackWriteFailed is in no list, so no run ends with its code"]),
        ]
        for text, readme, expected in cases:
            self.assertEqual(mismatches(text, readme, readme_tables.INSTALLER), expected)

    def test_two_failures_never_share_a_code(self):
        installer = header_text("installer/results/installer_exit_codes.h")
        with self.assertRaises(ValueError):
            header_lists(installer.replace("{-9, 19}", "{-9, 18}"))

    def test_codes_the_engines_know_are_installer_codes(self):
        installer = [c for c, _ in return_codes.program_codes(README, readme_tables.INSTALLER)]
        for code in return_codes.known_codes():
            self.assertIn(code, installer)

    def test_the_deployed_install_leaves_other_commands_codes_out(self):
        installer = [c for c, _ in return_codes.program_codes(README, readme_tables.INSTALLER)]
        for other in (21, 28, 31, 47, 50):
            self.assertNotIn(other, installer)
        self.assertIn(0, installer)
        self.assertIn(99, installer)


class CodeCells(unittest.TestCase):
    def test_cells(self):
        cases = [("0", [0]), ("1, 2, 3", [1, 2, 3]), ("22 … 28", list(range(22, 29))),
                 ("31 … 37 / 41 … 47", list(range(31, 38)) + list(range(41, 48))),
                 ("1618", [1618]), ("any code here", []), ("", [])]
        for text, codes in cases:
            self.assertEqual(readme_tables.parse_codes(text), codes, text)

    def test_a_backward_range_is_an_error(self):
        with self.assertRaises(readme_tables.ReadmeError):
            readme_tables.parse_codes("28 … 22")

    def test_a_row_with_a_missing_cell_is_an_error(self):
        self.assertIn("\n| | 19 | ", README)
        broken = README.replace("\n| | 19 | ", "\n| 19 | ", 1)
        with self.assertRaises(readme_tables.ReadmeError):
            readme_tables.exit_codes(broken)


class YamlScalars(unittest.TestCase):
    def test_texts_read_back_unchanged(self):
        texts = ["Orsendale Co., Ltd.", "4.9", "4.9.5", "1e3", "yes", "No", "null", "~",
                 "--command=quiet_install", "a: b", "# not a comment", "it's", "{GUID}",
                 "https://x.example/a?b=c#d", "柯沃内3.0", "trailing ", " leading", "@at",
                 "%percent", "0x1F", "007"]
        value = {"Texts": texts, "Entries": [{"A": t, "B": 5} for t in texts]}
        self.assertEqual(yaml.safe_load("\n".join(winget_manifests.emit(value))), value)


class ManifestRules(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory() as folder:
            installer = os.path.join(folder, "TavikInstaller.exe")
            msi = os.path.join(folder, "Qorvane3.0.msi")
            for path in (installer, msi):
                with open(path, "wb") as data:
                    data.write(b"MZ" + os.path.basename(path).encode())
            files = winget_manifests.build_manifests(
                README, CONFIG, installer, "x64", "", msi,
                "{11111111-2222-3333-4444-555555555555}", "")
        cls.texts = files
        cls.documents = {name: yaml.safe_load(text) for name, text in files.items()}

    def kind(self, documents, manifest_type):
        return next(d for d in documents.values() if d["ManifestType"] == manifest_type)

    def test_the_generated_set_passes(self):
        self.assertEqual(winget_rules.check_documents(self.documents), [])

    def test_placeholder_addresses_are_said_to_be_placeholders(self):
        installer = next(t for n, t in self.texts.items() if n.endswith(".installer.yaml"))
        self.assertIn("# InstallerUrl https://downloads.invalid/TavikInstaller.exe is a "
                      "placeholder", installer)
        self.assertIn("# InstallerUrl https://downloads.invalid/Qorvane3.0.msi is a "
                      "placeholder", installer)

    def test_broken_manifests_are_refused(self):
        def installer(d):
            return self.kind(d, "installer")["Installers"][0]

        cases = [
            ("missing License", "defaultLocale", lambda m: m.pop("License"), "License is missing"),
            ("short License", "defaultLocale", lambda m: m.update(License="ab"), "shorter"),
            ("identifier without a dot", "version",
             lambda m: m.update(PackageIdentifier="Qorvane"), "does not match"),
            ("identifier with a space", "version",
             lambda m: m.update(PackageIdentifier="Orsendale.Q orvane"), "does not match"),
            ("version with a slash", "version", lambda m: m.update(PackageVersion="4/9"),
             "does not match"),
            ("bad locale", "version", lambda m: m.update(DefaultLocale="english"),
             "does not match"),
            ("other manifest version", "version", lambda m: m.update(ManifestVersion="1.9.0"),
             "not 1.10.0"),
            ("unknown field", "defaultLocale", lambda m: m.update(Licence="x"),
             "Licence is not a field"),
            ("no installers", "installer", lambda m: m.update(Installers=[]), "0 items"),
        ]
        installer_cases = [
            ("short hash", lambda i: i.update(InstallerSha256="ABC"), "does not match"),
            ("ftp address", lambda i: i.update(InstallerUrl="ftp://x/y.exe"), "does not match"),
            ("unknown scope", lambda i: i.update(Scope="everyone"), "is not one of"),
            ("unknown type", lambda i: i.update(InstallerType="setup"), "is not one of"),
            ("unknown response",
             lambda i: i["ExpectedReturnCodes"][0].update(ReturnResponse="tryLater"),
             "is not one of"),
            ("return code 0", lambda i: i["ExpectedReturnCodes"][0].update(InstallerReturnCode=0),
             "0 is not allowed"),
            ("return code as text",
             lambda i: i["ExpectedReturnCodes"][0].update(InstallerReturnCode="19"),
             "not an integer"),
            ("no architecture", lambda i: i.pop("Architecture"), "Architecture is missing"),
            ("long switch", lambda i: i["InstallerSwitches"].update(Silent="x" * 513), "longer"),
            ("empty product code", lambda i: i.update(ProductCode=""), "shorter"),
            ("mode twice", lambda i: i.update(InstallModes=["silent", "silent"]), "listed twice"),
        ]
        for name, change, expected in installer_cases:
            cases.append((name, "installer", None, expected, change))
        for case in cases:
            name, manifest_type, change, expected = case[:4]
            with self.subTest(name):
                documents = copy.deepcopy(self.documents)
                if change is None:
                    case[4](installer(documents))
                else:
                    change(self.kind(documents, manifest_type))
                problems = winget_rules.check_documents(documents)
                self.assertTrue(any(expected in p for p in problems), problems)

    def test_the_files_must_agree(self):
        documents = copy.deepcopy(self.documents)
        self.kind(documents, "installer")["PackageVersion"] = "4.9.6"
        self.assertTrue(any("disagree on PackageVersion" in p
                            for p in winget_rules.check_documents(documents)))
        documents = copy.deepcopy(self.documents)
        self.kind(documents, "version")["DefaultLocale"] = "de-DE"
        self.assertTrue(any("DefaultLocale" in p for p in winget_rules.check_documents(documents)))
        documents = {n: d for n, d in self.documents.items() if d["ManifestType"] != "version"}
        self.assertIn("the set has no version manifest", winget_rules.check_documents(documents))

    def test_two_installers_for_the_same_choice_are_refused(self):
        documents = copy.deepcopy(self.documents)
        installers = self.kind(documents, "installer")["Installers"]
        installers.append(copy.deepcopy(installers[0]))
        self.assertTrue(any("same architecture" in p
                            for p in winget_rules.check_documents(documents)))

    def test_entries_and_codes(self):
        exe, msi = self.kind(self.documents, "installer")["Installers"]
        self.assertEqual((exe["InstallerType"], exe["Scope"]), ("exe", "user"))
        self.assertEqual((msi["InstallerType"], msi["Scope"]), ("msi", "machine"))
        self.assertEqual(exe["ProductCode"], CONFIG["uninstall_key"])
        self.assertEqual(exe["AppsAndFeaturesEntries"][0]["ProductCode"], CONFIG["uninstall_key"])
        self.assertEqual(msi["AppsAndFeaturesEntries"][0]["UpgradeCode"],
                         CONFIG["msi_upgrade_code"].upper())
        responses = {c["InstallerReturnCode"]: c["ReturnResponse"]
                     for c in exe["ExpectedReturnCodes"]}
        self.assertEqual(responses[1618], "installInProgress")
        self.assertEqual(responses[19], "diskFull")
        self.assertNotIn(0, responses)
        self.assertNotIn(50, responses)  # an MSI hook's code, not the install's

    def test_a_configuration_without_license_names_what_is_missing(self):
        config = dict(CONFIG)
        config.pop("license")
        with self.assertRaisesRegex(winget_manifests.ManifestError, '"license"'):
            winget_manifests.build_manifests(README, config, __file__, "x64", "")


if __name__ == "__main__":
    unittest.main()
