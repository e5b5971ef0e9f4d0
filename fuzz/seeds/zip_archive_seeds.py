"""Small ZIP archives made by Info-ZIP's zip, 7-Zip and Python's zipfile:
stored and deflated entries, a folder, Unix attributes, an extended timestamp
("UT"), a ZIP64 record, a comment, data before and after the archive."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

out = sys.argv[2]
MTIME = 1623760496  # fixed, so that every run makes the same bytes
DATE = (2021, 6, 15, 12, 34, 56)


def run(*args, cwd, stdin=b""):
    subprocess.run(args, cwd=cwd, check=True, input=stdin, stdout=subprocess.DEVNULL)


def save(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def info(name, attr=None, unix=False):
    i = zipfile.ZipInfo(name, DATE)
    if unix:
        i.create_system = 3
    if attr is not None:
        i.external_attr = attr
    return i


work = tempfile.mkdtemp(dir=out)
try:
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "dir", "sub"))
    files = {
        "readme.txt": b"install me\n" * 3,
        "dir/app.cfg": b"[app]\nname=demo\n",
        "dir/sub/zeros.bin": bytes(3000),
    }
    for name, data in files.items():
        path = os.path.join(tree, name)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (MTIME, MTIME))
    os.chmod(os.path.join(tree, "dir", "app.cfg"), 0o444)
    for folder in ("dir/sub", "dir"):
        os.utime(os.path.join(tree, folder), (MTIME, MTIME))

    # Info-ZIP writes "UT" and "ux" extra fields and Unix attributes.
    run("zip", "-q", "-r", os.path.join(work, "infozip.zip"), ".", cwd=tree)
    run("zip", "-q", "-0", "-r", os.path.join(work, "infozip_stored.zip"), "readme.txt", "dir",
        cwd=tree)
    run("zip", "-q", "-z", os.path.join(work, "infozip.zip"), cwd=tree, stdin=b"made by zip\n")
    run("7zz", "a", "-bd", "-tzip", os.path.join(work, "7zip.zip"), ".", cwd=tree)
    for name in ("infozip.zip", "infozip_stored.zip", "7zip.zip"):
        shutil.copy(os.path.join(work, name), os.path.join(out, name))
finally:
    shutil.rmtree(work)

path = os.path.join(out, "python.zip")
with zipfile.ZipFile(path, "w") as z:
    z.writestr(info("dir/", 0x10), b"")
    z.writestr(info("dir/stored.txt"), b"stored data\n", zipfile.ZIP_STORED)
    z.writestr(info("dir/deflated.txt"), b"deflated data " * 20, zipfile.ZIP_DEFLATED)
    z.writestr(info("hidden.txt", 0x22), b"hidden and archive\n")
    z.writestr(info("unix_ro.sh", (0o100444 << 16), unix=True), b"#!/bin/sh\n")
    z.writestr(info("unix_dir/", (0o040755 << 16) | 0x10, unix=True), b"")
    ut = info("ut.txt")
    # Extended timestamp with modification, access and creation times.
    ut.extra = struct.pack("<HHBIII", 0x5455, 13, 7, 1600000000, 1600000100, 1500000000)
    z.writestr(ut, b"times\n", zipfile.ZIP_DEFLATED)
    z.comment = b"an archive comment"

path = os.path.join(out, "zip64.zip")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    big = info("big.txt")
    big.compress_type = zipfile.ZIP_DEFLATED
    with z.open(big, "w", force_zip64=True) as f:
        f.write(b"zip64 local and central extra fields\n")
    z.writestr(info("small.txt"), b"small\n", zipfile.ZIP_DEFLATED)

# Info-ZIP reading a pipe: ZIP64 end records and locator, and a ZIP64 extra
# field in the central directory for the compressed size.
with open(os.path.join(out, "zip64_infozip_stdin.zip"), "wb") as f:
    subprocess.run(["zip", "-q", "-", "-"], input=b"piped data\n" * 20, stdout=f, check=True)

# Larger than its packed bytes by far: the reader's reservation bound matters.
path = os.path.join(out, "expanding.zip")
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    z.writestr(info("zeros.bin"), bytes(200000), zipfile.ZIP_DEFLATED)

# The same archive after other data and followed by a trailer, as a packed
# installer carries it.
with open(os.path.join(out, "python.zip"), "rb") as f:
    inner = f.read()
save("embedded.bin", b"MZ" + bytes(200) + inner + b"TRAILER" + struct.pack("<I", len(inner)))
