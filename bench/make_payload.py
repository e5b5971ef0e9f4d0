#!/usr/bin/env python3
"""Writes a payload shaped like an Electron application's version directory,
about 200 MB unpacked: one large main executable, a few DLLs, a few large
resource blobs (app.asar, resources.pak, icudtl.dat, a V8 snapshot), locale
packs, and thousands of small script and data files in nested folders, with a
"manifest.json" naming the main executable. Each file has a modification time
of its own, one small file is read-only and one folder has an old time, so
that a tree comparison sees whether an extractor keeps them.

    make_payload.py OUTPUT_DIR           the Electron-shaped payload
    make_payload.py --large OUTPUT_DIR   one large data set, about 600 MiB in
                                         38 files, meant for one solid block

The content is synthetic but compresses roughly like the real thing (machine
code with call and jump instructions, JavaScript-like text, tables), and is the
same on every run (fixed seeds)."""

import json
import os
import random
import struct
import sys

MB = 1024 * 1024
MTIME = 1700000000
OLD_FOLDER_TIME = 1500000000
READ_ONLY_FILE = "resources/app.asar.unpacked/node_modules/pkg-007/package.json"
OLD_FOLDER = "resources/assets/img"


def code_pool(rnd, size):
    """x86-64-like machine code: prologues, calls, jumps, moves, padding."""
    pieces = [
        b"\x55\x48\x89\xe5", b"\x48\x83\xec\x20", b"\x48\x8b\x45\xf8", b"\x48\x89\xc7",
        b"\x31\xc0", b"\x5d\xc3", b"\x0f\x1f\x44\x00\x00", b"\xcc\xcc\xcc\xcc", b"\x48\x8d\x0d",
        b"\x41\x57\x41\x56", b"\x85\xc0\x74", b"\x48\x85\xdb\x75",
    ]
    out = bytearray()
    while len(out) < size:
        r = rnd.random()
        if r < 0.12:
            out += b"\xe8" + struct.pack("<i", rnd.randint(-200000, 200000))  # call rel32
        elif r < 0.18:
            out += b"\xe9" + struct.pack("<i", rnd.randint(-5000, 5000))  # jmp rel32
        elif r < 0.25:
            out += b"\x0f" + bytes([0x80 + rnd.randint(0, 15)]) + struct.pack("<i", rnd.randint(-3000, 3000))
        elif r < 0.32:
            out += bytes(rnd.getrandbits(8) for _ in range(rnd.randint(1, 8)))
        else:
            out += rnd.choice(pieces)
    return bytes(out[:size])


WORDS = ("function return const let var this async await import export default class "
         "extends new null undefined true false if else for while switch case break "
         "window document module require exports prototype length push map filter "
         "reduce Promise resolve reject then catch message channel user session render "
         "update state props value index options config electron ipcRenderer").split()


def text_pool(rnd, size):
    """JavaScript-like text."""
    lines = []
    total = 0
    while total < size:
        indent = "  " * rnd.randint(0, 4)
        words = " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(3, 12)))
        tail = rnd.choice(["(", ") {", ";", ",", " = {", "});", "]", ""])
        ident = "".join(rnd.choice("abcdefghijklmnopqrstuvwxyz_") for _ in range(rnd.randint(2, 9)))
        line = f"{indent}{words} {ident}{tail}\n"
        lines.append(line)
        total += len(line)
    return "".join(lines).encode()[:size]


def table_pool(rnd, size):
    """Numeric tables (the kind of data a Delta filter helps)."""
    out = bytearray()
    value = 0
    while len(out) < size:
        value = (value + rnd.randint(-40, 60)) & 0xFFFFFFFF
        out += struct.pack("<I", value)
    return bytes(out[:size])


def blob(rnd, pool, size):
    """size bytes cut from a pool at varying places, with scattered changes so
    that no two files are copies."""
    out = bytearray()
    while len(out) < size:
        start = rnd.randrange(0, len(pool) - 65536)
        out += pool[start:start + rnd.randint(4096, 65536)]
    out = out[:size]
    # Enough changes that matches stay short, as in real files.
    for position in range(0, size, 40):
        out[position + rnd.randrange(40) if position + 40 <= size else position] = rnd.getrandbits(8)
    return bytes(out)


written = 0


def pe_image(body):
    """body behind the headers of a 64-bit Windows image with one code section,
    so that packers recognise it as x86 code by its content, as a real one."""
    header = bytearray(0x400)
    header[0:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x80)  # where the PE header starts
    # Signature, then the file header: AMD64, 1 section, optional header size, flags.
    struct.pack_into("<4sHHIIIHH", header, 0x80, b"PE\0\0", 0x8664, 1, 0, 0, 0, 0xF0, 0x22)
    struct.pack_into("<H", header, 0x98, 0x20B)  # PE32+ optional header
    # The section table after the optional header: ".text", code, executable.
    struct.pack_into("<8sIIII", header, 0x188, b".text", len(body), 0x1000, len(body), 0x400)
    struct.pack_into("<I", header, 0x188 + 36, 0x60000020)
    return bytes(header) + body


def write(path, data):
    """Writes a file with a time of its own: a mix-up of times between items
    shows in a comparison."""
    global written
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    mtime = MTIME + 61 * written
    written += 1
    os.utime(path, (mtime, mtime))


def electron_payload(out):
    rnd = random.Random(2024)
    code = code_pool(rnd, 8 * MB)
    text = text_pool(rnd, 8 * MB)
    table = table_pool(rnd, 4 * MB)
    noise = rnd.randbytes(4 * MB)  # already compressed media inside resources

    write(f"{out}/Qorvane3.0.exe", pe_image(blob(rnd, code, 76 * MB)))
    for name, size in [("ffmpeg.dll", 3 * MB), ("libGLESv2.dll", 7 * MB), ("libEGL.dll", MB // 2),
                       ("d3dcompiler_47.dll", 4 * MB), ("vk_swiftshader.dll", 5 * MB),
                       ("vulkan-1.dll", MB)]:
        write(f"{out}/{name}", pe_image(blob(rnd, code, size)))
    write(f"{out}/icudtl.dat", blob(rnd, table, 8 * MB))
    write(f"{out}/v8_context_snapshot.bin", blob(rnd, table, 6 * MB))
    write(f"{out}/snapshot_blob.bin", blob(rnd, table, MB))
    write(f"{out}/resources.pak", blob(rnd, text, 6 * MB) + blob(rnd, noise, 3 * MB))
    write(f"{out}/chrome_100_percent.pak", blob(rnd, noise, MB // 2) + blob(rnd, text, MB // 2))
    write(f"{out}/chrome_200_percent.pak", blob(rnd, noise, MB) + blob(rnd, text, MB // 2))
    write(f"{out}/resources/app.asar", blob(rnd, text, 28 * MB) + blob(rnd, noise, 4 * MB))
    for i in range(55):
        write(f"{out}/locales/locale-{i:02d}.pak", blob(rnd, text, rnd.randint(300_000, 700_000)))

    # Thousands of small files in nested folders (an unpacked node_modules).
    count = 0
    for package in range(180):
        base = f"{out}/resources/app.asar.unpacked/node_modules/pkg-{package:03d}"
        write(f"{base}/package.json", json.dumps({"name": f"pkg-{package}", "version": "1.0.0"}).encode())
        for sub in ("lib", "lib/util", "dist"):
            for i in range(rnd.randint(4, 10)):
                write(f"{base}/{sub}/file{i}.js", blob(rnd, text, rnd.randint(300, 12_000)))
                count += 1
    for i in range(400):
        write(f"{out}/resources/assets/img/icon-{i:03d}.png", blob(rnd, noise, rnd.randint(500, 6000)))

    write(f"{out}/manifest.json", json.dumps({"launchName": "Qorvane3.0.exe"}).encode())
    mark_read_only_and_old(f"{out}/{READ_ONLY_FILE}", f"{out}/{OLD_FOLDER}")


def large_payload(out):
    """38 files of 16 MiB: pieces of the text, table and code pools with
    random bytes between them, about a quarter of the whole, so that it packs
    to roughly a quarter of its size and decoding has literals to do, not only
    long copies. Built from slices, it takes seconds, not minutes."""
    rnd = random.Random(512)
    pools = [text_pool(rnd, 4 * MB), table_pool(rnd, 4 * MB), code_pool(rnd, 2 * MB)]
    for i in range(38):
        pieces = []
        size = 0
        while size < 16 * MB:
            pool = rnd.choice(pools)
            start = rnd.randrange(len(pool) - 16384)
            pieces.append(pool[start:start + rnd.randint(1024, 16384)])
            pieces.append(rnd.randbytes(rnd.randint(256, 4096)))
            size += len(pieces[-2]) + len(pieces[-1])
        write(f"{out}/data/part-{i:02d}.bin", b"".join(pieces)[:16 * MB])
    write(f"{out}/data/notes/read-only.txt", b"kept read-only\r\n")
    mark_read_only_and_old(f"{out}/data/notes/read-only.txt", f"{out}/data/notes")


def mark_read_only_and_old(read_only_file, old_folder):
    # Wine shows the read-only attribute as a file without write bits.
    os.chmod(read_only_file, 0o444)
    # Last, as writing a file into a folder changes its time.
    os.utime(old_folder, (OLD_FOLDER_TIME, OLD_FOLDER_TIME))


def main():
    large = sys.argv[1:2] == ["--large"]
    out = os.path.abspath(sys.argv[2 if large else 1])
    if large:
        large_payload(out)
    else:
        electron_payload(out)

    total = 0
    files = 0
    for root, _, names in os.walk(out):
        for name in names:
            files += 1
            total += os.path.getsize(os.path.join(root, name))
    print(f"payload: {files} files, {total / MB:.1f} MiB in {out}")


if __name__ == "__main__":
    main()
