"""Small 7z archives made by 7zz: each coder a payload may use (LZMA, LZMA2,
BCJ and BCJ2 on a small PE-like file, Delta), a solid archive of two blocks,
an empty file, a directory, times and attributes, stored data, a damaged CRC,
and an encrypted item the decoder does not support. Most headers are left
uncompressed so that mutations reach their fields."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

out = sys.argv[2]
work = tempfile.mkdtemp(prefix="sz-seeds-")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pe_like():
    """A DOS and PE header followed by x86 code full of calls and jumps, the
    instructions BCJ and BCJ2 rewrite."""
    header = bytearray(0x200)
    header[0:2] = b"MZ"
    struct.pack_into("<I", header, 0x3C, 0x40)
    header[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HH", header, 0x44, 0x8664, 1)
    code = bytearray()
    for i in range(96):
        code += b"\x55\x48\x89\xe5"                            # push rbp; mov rbp, rsp
        code += b"\xe8" + struct.pack("<i", 0x100 - i * 16)   # call
        code += b"\xe9" + struct.pack("<i", i * 8)            # jmp
        code += b"\x0f\x84" + struct.pack("<i", i * 4)        # je
    return bytes(header + code)


tree = os.path.join(work, "tree")
write(f"{tree}/readme.txt", b"Tavik test payload.\n" * 8)
write(f"{tree}/bin/data.bin", bytes(range(256)) * 2)
write(f"{tree}/bin/empty.dat", b"")
write(f"{tree}/app.exe", pe_like())
write(f"{tree}/docs/a.txt", b"first document\n")
write(f"{tree}/docs/b.txt", b"second document, a little longer\n")
os.makedirs(f"{tree}/cache")
for root, dirs, files in os.walk(tree):
    for name in dirs + files:
        os.utime(os.path.join(root, name), (1623760496, 1623760496))
os.chmod(f"{tree}/docs/b.txt", 0o444)


def seven(name, *args, files=(".",)):
    target = os.path.join(out, name)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", *args, target, *files], cwd=tree,
                   check=True)
    return target


plain = "-mhc=off"
seven("lzma.7z", plain, "-m0=LZMA:d=64k", files=("readme.txt", "bin"))
seven("lzma2.7z", plain, "-m0=LZMA2:d=64k", files=("readme.txt", "docs"))
seven("bcj.7z", plain, "-m0=BCJ", "-m1=LZMA:d=64k", files=("app.exe",))
seven("bcj2.7z", plain, "-mf=BCJ2", "-m0=LZMA:d=64k", files=("app.exe",))
seven("delta.7z", plain, "-m0=Delta:4", "-m1=LZMA:d=64k", files=("bin/data.bin",))
seven("two_blocks.7z", plain, "-m0=LZMA2:d=64k", "-ms=2f", files=("readme.txt", "docs", "bin"))
seven("empty_file.7z", plain, files=("bin/empty.dat",))
seven("directory.7z", plain, files=("cache",))
seven("times_attributes.7z", plain, "-mtc=on", "-mta=on", "-m0=LZMA:d=64k",
      files=("docs", "bin/empty.dat"))
seven("compressed_header.7z", "-m0=LZMA2:d=64k", files=("readme.txt", "docs"))
stored = seven("stored.7z", plain, "-m0=Copy", files=("readme.txt", "docs"))
seven("encrypted.7z", plain, "-pseed", files=("docs/a.txt",))

# Stored data with one byte changed: its CRC no longer matches.
data = bytearray(open(stored, "rb").read())
data[data.index(b"Tavik test payload")] ^= 0x20
write(os.path.join(out, "crc_damaged.7z"), bytes(data))

shutil.rmtree(work)
