"""The build's payload check over archives made by 7zz: each archive every
install would fail on is refused with one line naming the archive, the item
and the reason, and the archives the installer extracts pass. Then builds of
the embedded archives alone (tests/payload_check/probe) with a ready .7z or
.zip payload: a bad one stops the build with that line.

    payload_check_test.py <check program> <work folder> <source folder>
                          <the build's payload archive> <icon>
"""
import os
import shutil
import subprocess
import sys

tool, work, source, built_payload, icon = sys.argv[1:6]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
failures = []


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


PROGRAM = b"MZ" + b"the sample program of the payload check\n" * 200


def tree(name, files):
    """A folder of files (path -> bytes; None makes an empty folder)."""
    root = os.path.join(work, "trees", name)
    for path, data in files.items():
        if data is None:
            os.makedirs(os.path.join(root, path), exist_ok=True)
        else:
            write(os.path.join(root, path), data)
    return root


def seven(name, root, *switches, kind="7z"):
    archive = os.path.join(work, name)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", f"-t{kind}", *switches, archive, "./*"],
                   cwd=root, check=True)
    return archive


def build_switches():
    with open(os.path.join(source, "cmake", "payload-7z-switches.txt")) as f:
        return [line.strip() for line in f if line.startswith("-") and not line.startswith("-t")]


app = {"manifest.json": b'{"launchName": "bin\\\\app.exe"}', "bin/App.exe": PROGRAM,
       "readme.txt": b"read me\n" * 50, "locales": None}
good = tree("good", app)
manifest_only = tree("manifest_only", {"manifest.json": app["manifest.json"]})
program_only = tree("program_only", {"bin/App.exe": PROGRAM})

# A stored item with one byte of its data changed: its CRC no longer matches.
crc_damaged = seven("crc_damaged.7z", good, "-m0=Copy")
data = bytearray(open(crc_damaged, "rb").read())
data[data.index(b"the sample program") + 4] ^= 0x20
write(crc_damaged, bytes(data))
not_an_archive = os.path.join(work, "not_an_archive.7z")
write(not_an_archive, b"plain text, not an archive\n")

# (archive, what the check says after "<archive>: "; None when it passes)
cases = [
    (seven("build_switches.7z", good, *build_switches()), None),
    (seven("lzma2.7z", good, "-m0=LZMA2"), None),
    (seven("bcj2_four_coders.7z", good, "-m0=BCJ2", "-m1=LZMA", "-m2=LZMA", "-m3=LZMA",
           "-mb0s0:1", "-mb0s1:2", "-mb0s2:3"), None),
    (seven("ppmd.7z", good, "-m0=PPMd"), None),  # executables go through BCJ and PPMd
    (seven("ppmd_order_32.7z", good, "-m0=PPMd:o=32:mem=4m"), None),
    (seven("bzip2.7z", manifest_only, "-m0=BZip2"),
     "item 'manifest.json': unsupported method BZip2"),
    (seven("deflate.7z", manifest_only, "-m0=Deflate"),
     "item 'manifest.json': unsupported method Deflate"),
    (seven("bcj2_two_coders.7z", program_only, "-m0=BCJ2", "-m1=LZMA"),
     "item 'bin/App.exe': BCJ2 with 2 coders"),
    (crc_damaged, "item 'bin/App.exe': CRC error"),
    (not_an_archive, "the archive does not open: not a 7z archive"),
    (seven("folders_only.7z", tree("folders_only", {"empty": None, "also/empty": None})),
     "the archive holds no files"),
    (seven("no_manifest.7z", program_only), "no manifest.json at the archive's root"),
    (seven("manifest_not_json.7z", tree("not_json", {"manifest.json": b"launchName=app.exe",
                                                     "app.exe": PROGRAM})),
     "item 'manifest.json': not a JSON document"),
    (seven("no_launch_name.7z", tree("no_launch_name", {"manifest.json": b'{"name": "app"}',
                                                        "app.exe": PROGRAM})),
     "item 'manifest.json': no \"launchName\" text in it"),
    (seven("launch_name_missing.7z",
           tree("missing", {"manifest.json": b'{"launchName": "gone.exe"}', "app.exe": PROGRAM})),
     "item 'manifest.json': \"launchName\" 'gone.exe' names no file of the archive"),
    (seven("launch_name_outside.7z",
           tree("outside", {"manifest.json": b'{"launchName": "../app.exe"}', "app.exe": PROGRAM})),
     "item 'manifest.json': \"launchName\" '../app.exe' is not a file inside the version folder"),
    (seven("device_name.7z", tree("device", dict(app, **{"bin/aux.txt": b"x"}))),
     "item 'bin/aux.txt': its name holds a device name or a ':'"),
]


def check(archive, expected):
    run = subprocess.run([tool, archive, f"shown-{os.path.basename(archive)}"],
                         capture_output=True, text=True)
    want_code = 0 if expected is None else 1
    want_text = "" if expected is None else \
        f"Payload check failed: shown-{os.path.basename(archive)}: {expected}\n"
    if run.returncode != want_code or run.stderr != want_text or run.stdout != "":
        failures.append(f"{archive}: exit {run.returncode}, said {run.stderr!r}{run.stdout!r}; "
                        f"wanted exit {want_code}, {want_text!r}")


for archive, expected in cases:
    check(archive, expected)
# The payload this build embeds.
check(built_payload, None)


def probe_build(name, payload):
    """Configures and builds the embedded archives with a ready payload."""
    binary = os.path.join(work, "probe", name)
    configure = subprocess.run(
        ["cmake", "-S", os.path.join(source, "tests", "payload_check", "probe"), "-B", binary,
         f"-DTAVIK_PAYLOAD={payload}", f"-DTAVIK_ICON={icon}",
         f"-DTAVIK_PAYLOAD_CHECK_TOOL={tool}"], capture_output=True, text=True)
    if configure.returncode != 0:
        failures.append(f"probe {name}: configure failed: {configure.stderr}")
        return None
    build = ["cmake", "--build", binary, "--target", "tavik_embedded_archives"]
    return binary, subprocess.run(build, capture_output=True, text=True)


bad_ready = seven("ready_bzip2.7z", manifest_only, "-m0=BZip2")
built = probe_build("bad_7z", bad_ready)
if built:
    line = f"Payload check failed: {bad_ready}: item 'manifest.json': unsupported method BZip2"
    if built[1].returncode == 0 or line not in built[1].stdout + built[1].stderr:
        failures.append(f"probe bad_7z: exit {built[1].returncode}, output lacks {line!r}:\n"
                        f"{built[1].stdout}{built[1].stderr}")

bad_zip = seven("ready_no_manifest.zip", program_only, kind="zip")
built = probe_build("bad_zip", bad_zip)
if built:
    line = (f"Payload check failed: {built[0]}/embedded/payload.7z (packed from {bad_zip}): "
            "no manifest.json at the archive's root")
    if built[1].returncode == 0 or line not in built[1].stdout + built[1].stderr:
        failures.append(f"probe bad_zip: exit {built[1].returncode}, output lacks {line!r}:\n"
                        f"{built[1].stdout}{built[1].stderr}")

built = probe_build("good_7z", seven("ready_good.7z", good))
if built and built[1].returncode != 0:
    failures.append(f"probe good_7z failed:\n{built[1].stdout}{built[1].stderr}")

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
