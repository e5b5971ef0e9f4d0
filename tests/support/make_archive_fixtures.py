#!/usr/bin/env python3
"""Makes the archives the extraction tests read, with real tools, and extracts
each well-formed one with its reference tool so that the tests can compare the
trees.

    make_archive_fixtures.py OUTPUT_DIR

Writes OUTPUT_DIR/zip/*.zip, OUTPUT_DIR/7z/*.7z, a few other inputs, and the
reference trees OUTPUT_DIR/ref/<archive file name>/. Uses 7zz, zip, unzip and
Python's zipfile. Everything is rebuilt on every run; the content is the same
every time (fixed seeds and times).
"""

import io
import os
import random
import shutil
import struct
import subprocess
import sys
import time
import zipfile

# 2021-06-15 12:34:56 UTC and 2019-01-02 03:04:05 UTC.
MTIME = 1623760496
OLD_MTIME = 1546398245
# The extended-timestamp entry of python.zip: modification, access, creation.
UT_TIMES = (1600000000, 1600000100, 1500000000)


# Entry names that must never be extracted (file name: label + ".zip" or
# ".7z", never a device name itself): DOS device names as any component, with an extension or trailing
# dots and spaces, and a ':' that would write to a stream of another file.
UNSAFE_NAMES = [
    ("device_con", "CON"),
    ("nul_in_folder", "dir/nul.txt"),
    ("aux_space_extension", "dir/aux .log"),
    ("lpt1_dots_spaces", "LPT1. "),
    ("com9_lower", "sub/com9"),
    ("device_folder", "Con/inner.txt"),
    ("stream", "docs/readme.txt:Zone.Identifier"),
    ("colon_in_folder", "ab:c/d.txt"),
    ("empty_nul", "NUL"),
]


def run(*args, cwd=None):
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL)


def write(path, data, mtime=MTIME, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    if mode is not None:
        os.chmod(path, mode)
    os.utime(path, (mtime, mtime))


def text(lines, seed):
    rnd = random.Random(seed)
    words = ["alpha", "beta", "gamma", "delta", "window", "install", "payload", "version"]
    return "".join(" ".join(rnd.choice(words) for _ in range(12)) + "\n" for _ in range(lines)).encode()


def make_tree(root):
    """A small application-like tree: text, incompressible and empty files,
    nested, empty and Unicode-named folders, a read-only file, an x86-like
    executable and a sample table for the Delta coder."""
    rnd = random.Random(4)
    write(f"{root}/readme.txt", text(300, 1))
    write(f"{root}/bin/data.bin", rnd.randbytes(200_000), mtime=OLD_MTIME)
    write(f"{root}/bin/empty.dat", b"")
    write(f"{root}/docs/nested/deep/note.md", text(40, 2))
    write(f"{root}/readonly.txt", b"read only\n", mode=0o444)
    write(f"{root}/scripts/run.sh", b"#!/bin/sh\necho run\n", mode=0o755)
    write(f"{root}/\u00fcnicode/\u540d\u524d \u00e9.txt", "Unicode \u540d\u524d\n".encode())
    code = bytearray()
    for i in range(20_000):  # call and jump instructions for the x86 filters
        code += bytes([0xE8]) + struct.pack("<i", (i * 37) % 4096) + bytes([0x90, 0x55, 0x8B])
    write(f"{root}/app.exe", bytes(code))
    samples = b"".join(struct.pack("<hh", int(1000 * ((i % 50) - 25)), i % 300) for i in range(30_000))
    write(f"{root}/resources/sound.raw", samples)
    os.makedirs(f"{root}/emptydir", exist_ok=True)
    for d in ["bin", "docs/nested/deep", "docs/nested", "docs", "scripts", "\u00fcnicode",
              "resources", "emptydir", "."]:
        os.utime(f"{root}/{d}", (MTIME, MTIME))


def tree_code(size):
    """x86-like code with call and jump instructions."""
    code = bytearray()
    i = 0
    while len(code) < size:
        code += bytes([0xE8]) + struct.pack("<i", (i * 37) % 65536) + bytes([0x90, 0x55, 0x8B])
        i += 1
    return code[:size]


def make_zips(out, tree, ref):
    z = f"{out}/zip"
    os.makedirs(z)

    # Info-ZIP on a Unix host: Unix modes (0444 file, 040755 folders), "UT" times.
    run("zip", "-q", "-r", f"{z}/infozip.zip", ".", cwd=tree)
    # The same with a 20,000-byte archive comment after the end record.
    shutil.copy(f"{z}/infozip.zip", f"{z}/comment.zip")
    subprocess.run(["zip", "-q", "-z", f"{z}/comment.zip"], input=b"c" * 20000, check=True)
    # 7-Zip's ZIP writer.
    run("7zz", "a", "-bd", "-tzip", f"{z}/7zip.zip", ".", cwd=tree)

    # Python's zipfile on an MS-DOS host: DOS attributes, DOS times only
    # (local time), stored and deflated entries, and one "UT" block.
    with zipfile.ZipFile(f"{z}/python.zip", "w") as zf:
        def add(name, data, attributes, method=zipfile.ZIP_DEFLATED, extra=b""):
            info = zipfile.ZipInfo(name, date_time=(2020, 5, 17, 8, 30, 42))
            info.create_system = 0
            info.external_attr = attributes
            info.compress_type = method
            info.extra = extra
            zf.writestr(info, data)
        add("folder/", b"", 0x10)
        add("folder/deflated.txt", text(200, 3), 0x20)
        add("folder/stored.bin", random.Random(5).randbytes(3000), 0x20, zipfile.ZIP_STORED)
        add("readonly.txt", b"read only\n", 0x21)
        add("hidden.txt", b"hidden\n", 0x22)
        add("empty.txt", b"", 0x20)
        ut = struct.pack("<HHB3I", 0x5455, 13, 7, *UT_TIMES)
        add("stamped.txt", b"stamped\n", 0x20, extra=ut)

    # Names in code page 437, the format's default, written as bytes by
    # Info-ZIP without the UTF-8 flag (as DOS-era and Windows tools did), and
    # one well-formed UTF-8 name without the flag, which stays UTF-8.
    cp437 = f"{out}/cp437".encode()
    for name in [b"caf\x82.txt", b"\x8e\x99\x9a/stra\xe1e.txt", b"\xc3\xa9t\xc3\xa9.txt"]:
        path = cp437 + b"/" + name
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(name + b"\n")
        os.utime(path, (MTIME, MTIME))
    run("zip", "-q", "-r", f"{z}/cp437.zip", ".", cwd=cp437)
    # Python's zipfile reads names without the flag in code page 437 always;
    # the well-formed UTF-8 one is given its UTF-8 reading.
    with zipfile.ZipFile(f"{z}/cp437.zip") as zf:
        for info in zf.infolist():
            raw = info.filename.encode("cp437")
            if info.flag_bits & 0x800 == 0 and raw == b"\xc3\xa9t\xc3\xa9.txt":
                info.filename = raw.decode("utf-8")
            zf.extract(info, f"{ref}/cp437.zip")
            if not info.is_dir():  # Info-ZIP kept the exact time in its "UT" field
                os.utime(f"{ref}/cp437.zip/{info.filename}", (MTIME, MTIME))

    # Three entries, for the progress arithmetic.
    with zipfile.ZipFile(f"{z}/three.zip", "w", zipfile.ZIP_DEFLATED) as zf:
        for i in range(3):
            zf.writestr(f"f{i}.txt", f"file {i}\n" * 50)

    # No entries at all: only the end record.
    zipfile.ZipFile(f"{z}/empty.zip", "w").close()

    # Names that try to leave the destination.
    with zipfile.ZipFile(f"{z}/traversal.zip", "w") as zf:
        for name, data in [("..\\evil1.txt", b"1"), ("a/../../evil2.txt", b"2"),
                           ("/abs/x.txt", b"3"), ("C:x.txt", b"4"),
                           ("sub/../../../evil3.txt", b"5"), ("..\\..\\evil4.txt", b"6"),
                           ("..", b"")]:
            zf.writestr(zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0)), data)

    # Names that reach a device or a data stream, each after a plain entry.
    os.makedirs(f"{z}/unsafe")
    for label, name in UNSAFE_NAMES:
        with zipfile.ZipFile(f"{z}/unsafe/{label}.zip", "w") as zf:
            zf.writestr("first.txt", b"first\n")
            zf.writestr(name, b"" if label.startswith("empty_") else b"unsafe data\n")

    # Empty entries that cannot be written (a file and a folder of one name,
    # in both orders) and ones listed twice, which are in place all the same.
    os.makedirs(f"{z}/empty_entries")
    for label, entries in [
        ("folder_then_file", [("same/", b""), ("same", b"")]),
        ("file_then_folder", [("same", b""), ("same/", b"")]),
        ("listed_twice", [("dir/", b""), ("dir/", b""), ("dir/empty.txt", b""),
                          ("dir/empty.txt", b"")]),
    ]:
        with zipfile.ZipFile(f"{z}/empty_entries/{label}.zip", "w") as zf:
            zf.writestr("first.txt", b"first\n")
            for name, data in entries:
                zf.writestr(zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0)), data)

    # An encrypted entry beside a plain one.
    write(f"{out}/work/secret.txt", b"secret data\n")
    write(f"{out}/work/plain.txt", b"plain data\n")
    run("zip", "-q", "-P", "password", f"{z}/encrypted.zip", "secret.txt", cwd=f"{out}/work")
    run("zip", "-q", f"{z}/encrypted.zip", "plain.txt", cwd=f"{out}/work")

    # Entries the reader refuses, each after a plain one: methods other than
    # stored and Deflate (Python's zipfile and 7-Zip write them), WinZip AES
    # (7-Zip), and a central directory encrypted as PKWARE's strong
    # encryption does it (no free tool writes one: the first local header
    # says its values are masked, and the directory starts with the archive
    # extra data record).
    r = f"{z}/refused"
    os.makedirs(r)
    for label, method in [("bzip2", zipfile.ZIP_BZIP2), ("lzma", zipfile.ZIP_LZMA)]:
        with zipfile.ZipFile(f"{r}/{label}.zip", "w") as zf:
            zf.writestr("plain.txt", b"plain data\n", zipfile.ZIP_DEFLATED)
            zf.writestr("packed.txt", text(20, 40), method)
    for label, switches in [("ppmd", ["-mm=PPMd"]), ("aes", ["-mem=AES256", "-ppassword"])]:
        run("7zz", "a", "-bd", "-tzip", *switches, f"{r}/{label}.zip", "readme.txt", cwd=tree)
    data = bytearray(open(f"{z}/python.zip", "rb").read())
    struct.pack_into("<H", data, 6, struct.unpack_from("<H", data, 6)[0] | 0x2000)
    end = data.rindex(b"PK\x05\x06")
    size, offset = struct.unpack_from("<II", data, end + 12)
    data[offset:offset + size] = b"PK\x06\x08" + random.Random(7).randbytes(size - 4)
    open(f"{r}/encrypted_directory.zip", "wb").write(bytes(data))

    # ZIP64 records as streaming writers leave them on small archives:
    # Info-ZIP reading from a pipe (size unknown, so ZIP64 end records and a
    # ZIP64 extra field for the compressed size) and with -fz, and Python's
    # zipfile writing to an unseekable stream with force_zip64 (data
    # descriptors, ZIP64 local extra fields).
    with open(f"{z}/zip64_infozip_stdin.zip", "wb") as f:
        subprocess.run(["zip", "-q", "-", "-"], input=text(40, 42), stdout=f, check=True)
    run("zip", "-q", "-fz", f"{z}/zip64_infozip.zip", "readme.txt", "docs", cwd=tree)
    infozip64 = open(f"{z}/zip64_infozip.zip", "rb").read()

    class Unseekable(io.RawIOBase):
        def __init__(self, f):
            self.f = f
        def writable(self):
            return True
        def write(self, b):
            return self.f.write(b)

    with open(f"{z}/zip64_python_stream.zip", "wb") as f:
        with zipfile.ZipFile(Unseekable(f), "w", zipfile.ZIP_DEFLATED) as zf:
            for name, data in [("a.txt", text(30, 41)), ("dir/b.bin", bytes(5000))]:
                info = zipfile.ZipInfo(name, date_time=(2020, 5, 17, 8, 30, 42))
                info.compress_type = zipfile.ZIP_DEFLATED
                with zf.open(info, "w", force_zip64=True) as entry:
                    entry.write(data)
    # The same after other data and before a trailer: the ZIP64 record is
    # found beside its locator, not at the offset its writer gave.
    with open(f"{out}/zip64_embedded.bin", "wb") as f:
        f.write(random.Random(8).randbytes(3000).replace(b"PK", b"pk") + infozip64 + b"TRAILER")

    # A stored entry whose data was changed after packing: its CRC-32 no longer matches.
    with zipfile.ZipFile(f"{z}/crc_damaged.zip", "w", zipfile.ZIP_STORED) as zf:
        zf.writestr("first.txt", b"good data\n")
        zf.writestr("damaged.txt", b"original data of the damaged entry\n")
    data = bytearray(open(f"{z}/crc_damaged.zip", "rb").read())
    pos = data.index(b"original data")
    data[pos] ^= 0x20
    open(f"{z}/crc_damaged.zip", "wb").write(bytes(data))

    # The end record claims a second disk.
    data = bytearray(open(f"{z}/three.zip", "rb").read())
    end = data.rindex(b"PK\x05\x06")
    struct.pack_into("<H", data, end + 4, 1)
    open(f"{z}/multidisk.zip", "wb").write(bytes(data))

    # Cut before its end record.
    data = open(f"{z}/infozip.zip", "rb").read()
    open(f"{z}/truncated.zip", "wb").write(data[: len(data) // 2])

    # An archive inside a larger file: 500,000 bytes before it, a 4-byte trailer after it.
    prefix = random.Random(6).randbytes(500_000).replace(b"PK", b"pk")
    with open(f"{out}/embedded.bin", "wb") as f:
        f.write(prefix + open(f"{z}/infozip.zip", "rb").read() + struct.pack("<I", len(prefix)))

    for name in ["infozip.zip", "comment.zip", "7zip.zip", "python.zip"]:
        run("unzip", "-q", "-o", f"{z}/{name}", "-d", f"{ref}/{name}")
    for name in ["zip64_infozip_stdin.zip", "zip64_infozip.zip", "zip64_python_stream.zip"]:
        run("7zz", "x", "-bd", "-y", f"{z}/{name}", f"-o{ref}/{name}")


def make_7z(out, tree, ref):
    s = f"{out}/7z"
    os.makedirs(s)
    methods = {
        "lzma.7z": ["-m0=LZMA"],
        "lzma2.7z": ["-m0=LZMA2"],
        "bcj.7z": ["-m0=BCJ", "-m1=LZMA"],
        "bcj2.7z": ["-mf=BCJ2", "-m0=LZMA"],
        "delta.7z": ["-m0=Delta:4", "-m1=LZMA"],
        "solid_blocks.7z": ["-m0=LZMA2", "-ms=3f"],
    }
    for name, switches in methods.items():
        run("7zz", "a", "-bd", "-mtc=on", *switches, f"{s}/{name}", ".", cwd=tree)

    # Three solid blocks as the payload is shipped: Delta+LZMA for the
    # resources, BCJ2+LZMA for the executable, LZMA for the rest.
    run("7zz", "a", "-bd", "-m0=Delta:4", "-m1=LZMA", f"{s}/three_blocks.7z", "resources", cwd=tree)
    run("7zz", "a", "-bd", "-mf=BCJ2", "-m0=LZMA", f"{s}/three_blocks.7z", "app.exe", cwd=tree)
    run("7zz", "a", "-bd", "-m0=LZMA", f"{s}/three_blocks.7z", ".", "-x!resources", "-x!app.exe",
        cwd=tree)

    # Seven files, for the progress arithmetic.
    for i in range(7):
        write(f"{out}/seven/item{i}.txt", f"item {i}\n".encode())
    run("7zz", "a", "-bd", f"{s}/seven.7z", ".", cwd=f"{out}/seven")

    # Stored data with one byte changed: the decoder's CRC check fails.
    run("7zz", "a", "-bd", "-m0=Copy", f"{s}/crc_damaged.7z", "readme.txt", cwd=tree)
    data = bytearray(open(f"{s}/crc_damaged.7z", "rb").read())
    data[32 + 100] ^= 0x01
    open(f"{s}/crc_damaged.7z", "wb").write(bytes(data))

    # Cut in the middle: the header at the end is missing.
    data = open(f"{s}/lzma.7z", "rb").read()
    open(f"{s}/truncated.7z", "wb").write(data[: len(data) // 2])

    # Item paths that try to leave the destination.
    run("7zz", "a", "-bd", f"{s}/traversal.7z", "readme.txt", "bin", "docs", cwd=tree)
    run("7zz", "rn", "-bd", f"{s}/traversal.7z",
        "readme.txt", "../evil1.txt",
        "bin/data.bin", "/abs/data.bin",
        "bin/empty.dat", "C:empty.dat",
        "docs/nested/deep/note.md", "docs/../../../evil2.md")

    # The same unsafe names as 7z items, also after a plain item.
    os.makedirs(f"{s}/unsafe")
    for label, name in UNSAFE_NAMES:
        source = "bin/empty.dat" if label.startswith("empty_") else "docs/nested/deep/note.md"
        run("7zz", "a", "-bd", f"{s}/unsafe/{label}.7z", "readme.txt", source, cwd=tree)
        run("7zz", "rn", "-bd", f"{s}/unsafe/{label}.7z", source, name)

    # Many small solid blocks decoded at once, items larger than the pieces
    # the writers take, and a dictionary smaller than an item (it wraps).
    rnd = random.Random(9)
    big = f"{out}/big"
    for i in range(6):
        write(f"{big}/part{i}/table{i}.bin", text(8_000, 10 + i) + rnd.randbytes(300_000))
        write(f"{big}/part{i}/small{i}.txt", text(30, 20 + i))
    write(f"{big}/large.exe", bytes(tree_code(1_500_000)))
    run("7zz", "a", "-bd", "-m0=LZMA:d=256k", "-ms=1m", f"{s}/many_blocks.7z", ".", cwd=big)

    # Two blocks, the second stored with one byte changed near the end of its
    # 2.5 MB middle item: its first items check out, that item fails its CRC.
    damaged = f"{out}/damaged"
    write(f"{damaged}/good/first.txt", text(50, 30))
    write(f"{damaged}/late/a_before.txt", text(20, 31))
    write(f"{damaged}/late/b_middle.bin", b"MIDDLE" + rnd.randbytes(2_500_000))
    write(f"{damaged}/late/c_after.txt", text(20, 32))
    run("7zz", "a", "-bd", "-m0=LZMA", f"{s}/damaged_block.7z", "good", cwd=damaged)
    run("7zz", "a", "-bd", "-m0=Copy", "-ms=on", f"{s}/damaged_block.7z", "late", cwd=damaged)
    data = bytearray(open(f"{s}/damaged_block.7z", "rb").read())
    data[data.index(b"MIDDLE") + 2_400_000] ^= 0x01
    open(f"{s}/damaged_block.7z", "wb").write(bytes(data))

    for name in list(methods) + ["three_blocks.7z", "seven.7z", "many_blocks.7z"]:
        run("7zz", "x", "-bd", "-y", f"{s}/{name}", f"-o{ref}/{name}")


def zipfile_extract(archive, dest):
    """Python's zipfile as a reference: extracts, then gives each file the
    time its entry records (the "UT" modification time, else the DOS time as
    local time), as the other references do."""
    with zipfile.ZipFile(archive) as zf:
        for info in zf.infolist():
            zf.extract(info, dest)
            if info.is_dir():
                continue
            stamp = time.mktime(info.date_time + (0, 0, -1))
            extra = info.extra
            while len(extra) >= 4:
                tag, size = struct.unpack_from("<HH", extra)
                if tag == 0x5455 and size >= 5 and extra[4] & 1:
                    stamp = struct.unpack_from("<I", extra, 5)[0]
                extra = extra[4 + size:]
            os.utime(os.path.join(dest, info.filename), (stamp, stamp))


def make_corpus_references(out):
    """Extracts every archive of tests/corpus with the reference tool its
    record names, into OUTPUT_DIR/corpus/<archive>/, and checks that the tool
    still succeeds or refuses as recorded."""
    corpus = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")
    with open(os.path.join(corpus, "corpus.tsv"), encoding="utf-8") as f:
        records = [line.rstrip("\n").split("\t") for line in f if not line.startswith("#")]
    for archive, tool, result, _ in records:
        source = os.path.join(corpus, archive)
        dest = os.path.join(out, "corpus", archive)
        os.makedirs(dest)
        if tool == "7zz":
            done = subprocess.run(["7zz", "x", "-bd", "-y", "-pnone", source, f"-o{dest}"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
        else:
            try:
                zipfile_extract(source, dest)
                done = True
            except (zipfile.BadZipFile, RuntimeError, OSError):
                done = False
        if done != (result == "tree"):
            raise SystemExit(f"{archive}: {tool} no longer gives its recorded result '{result}'")


def main():
    out = os.path.abspath(sys.argv[1])
    if os.path.isdir(out):
        for root, dirs, _ in os.walk(out):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(out)
    os.makedirs(out)
    tree = f"{out}/tree"
    ref = f"{out}/ref"
    os.makedirs(ref)
    make_tree(tree)
    make_zips(out, tree, ref)
    make_7z(out, tree, ref)
    make_corpus_references(out)
    print(f"archive fixtures written to {out}")


if __name__ == "__main__":
    main()
