"""7z archives made by 7zz for the streaming block decoder: every coder
chain it decodes (Copy, LZMA, LZMA2, PPMd; Delta and each branch filter after
a coder; BCJ2 over LZMA, LZMA2, PPMd and stored streams), several solid blocks with
empty files among them, items much larger than a 64 KiB dictionary so that
it wraps, a damaged CRC and a packed stream cut short. Headers are left
uncompressed so that mutations reach their fields.

Beside the seed folder, <folder>.extracted/<archive>/ holds what 7zz extracts
from the archives whose dictionary wraps, for the Windows test that compares
the streamed items with it."""
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

out = sys.argv[2]
work = tempfile.mkdtemp(prefix="sz-stream-seeds-")
rng = random.Random(16)


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def noise(size):
    return bytes(rng.getrandbits(8) for _ in range(size))


def branchy(words):
    """Words that the branch filters rewrite (x86 call, ARM/ARM64 BL, Thumb
    BL pairs, PPC and SPARC calls, RISC-V JAL/AUIPC) among random ones."""
    data = bytearray()
    for _ in range(words):
        kind = rng.randrange(9)
        value = rng.getrandbits(32)
        if kind == 0:
            data += b"\xe8" + struct.pack("<I", value)[:3]
        elif kind == 1:
            data += struct.pack("<I", 0xEB000000 | (value & 0xFFFFFF))
        elif kind == 2:
            data += struct.pack("<I", 0x94000000 | (value & 0x3FFFFFF))
        elif kind == 3:
            data += struct.pack("<HH", 0xF000 | (value & 0x7FF), 0xF800 | (value >> 16 & 0x7FF))
        elif kind == 4:
            data += struct.pack(">I", 0x48000001 | (value & 0x3FFFFFC))
        elif kind == 5:
            data += struct.pack(">I", 0x40000000 | (value & 0x3FFFFF))
        elif kind == 6:
            data += struct.pack("<I", 0x6F | (value & 0xFFFFF000) | (1 << 7))
        elif kind == 7:
            data += struct.pack("<I", 0x17 | (value & 0xFFFFF000) | (5 << 7))
        else:
            data += struct.pack("<I", value)
    return bytes(data)


tree = os.path.join(work, "tree")
text = b"".join(b"line %d of the streaming seed, some words repeat\n" % i for i in range(300))
write(f"{tree}/text.txt", text)
write(f"{tree}/code.bin", branchy(4096) + b"\xe8\x01\x02")  # an odd tail
write(f"{tree}/empty1.dat", b"")
write(f"{tree}/noise.bin", noise(3000))
write(f"{tree}/empty2.dat", b"")
write(f"{tree}/table.bin", bytes((i * 7) & 0xFF for i in range(8192)))
# A megabyte whose matches reach back across a 64 KiB dictionary's wrap.
period = noise(40000)
big = bytearray(period * 26)
for i in range(0, len(big), 4099):
    big[i] ^= 0x5A
write(f"{tree}/big.bin", bytes(big))
write(f"{tree}/big_code.bin", (branchy(10000) * 26)[:1 << 20])
for root, dirs, files in os.walk(tree):
    for name in dirs + files:
        os.utime(os.path.join(root, name), (1623760496, 1623760496))


def seven(name, *args, files):
    target = os.path.join(out, name)
    subprocess.run(["7zz", "a", "-bd", "-bso0", "-bsp0", "-mhc=off", *args, target, *files],
                   cwd=tree, check=True)
    return target


small = ("text.txt", "code.bin")
lzma = seven("lzma.7z", "-m0=LZMA:d=64k", files=small)
seven("lzma_lc0_lp2.7z", "-m0=LZMA:d=64k:lc=0:lp=2", files=small)
seven("lzma2.7z", "-m0=LZMA2:d=64k", files=small)
stored = seven("copy.7z", "-m0=Copy", files=small)
seven("delta.7z", "-m0=Delta:4", "-m1=LZMA:d=64k", files=("table.bin", "code.bin"))
for name in ("BCJ", "ARM", "ARMT", "ARM64", "PPC", "SPARC", "IA64", "RISCV"):
    seven(f"filter_{name.lower()}.7z", f"-m0={name}", "-m1=LZMA:d=64k", files=("code.bin",))
seven("filter_arm_copy.7z", "-m0=ARM", "-m1=Copy", files=("code.bin",))
seven("filter_arm_lzma2.7z", "-m0=ARM", "-m1=LZMA2:d=64k", files=("code.bin",))
bcj2 = ("-m0=BCJ2", "-mb0s0:1", "-mb0s1:2", "-mb0s2:3")
seven("bcj2_lzma.7z", *bcj2, "-m1=LZMA:d=64k", "-m2=LZMA:d=64k", "-m3=LZMA:d=64k",
      files=("code.bin", "text.txt"))
seven("bcj2_lzma2.7z", *bcj2, "-m1=LZMA2:d=64k", "-m2=LZMA2:d=64k", "-m3=LZMA2:d=64k",
      files=("code.bin", "text.txt"))
seven("bcj2_copy.7z", *bcj2, "-m1=Copy", "-m2=Copy", "-m3=Copy", files=("code.bin",))
ppmd = seven("ppmd.7z", "-m0=PPMd:mem=64k:o=6", files=small)
seven("ppmd_order_2.7z", "-m0=PPMd:mem=64k:o=2", files=small)
seven("filter_bcj_ppmd.7z", "-m0=BCJ", "-m1=PPMd:mem=64k", files=("code.bin",))
seven("delta_ppmd.7z", "-m0=Delta:4", "-m1=PPMd:mem=64k", files=("table.bin",))
seven("bcj2_ppmd.7z", *bcj2, "-m1=PPMd:mem=64k", "-m2=LZMA:d=64k", "-m3=LZMA:d=64k",
      files=("code.bin", "text.txt"))
seven("blocks_ppmd.7z", "-m0=PPMd:mem=64k", "-ms=2f", "-mqs=off",
      files=("text.txt", "empty1.dat", "code.bin", "empty2.dat", "noise.bin", "table.bin"))
seven("blocks.7z", "-m0=LZMA2:d=64k", "-ms=2f", "-mqs=off",
      files=("text.txt", "empty1.dat", "code.bin", "empty2.dat", "noise.bin", "table.bin"))
seven("wrap_lzma.7z", "-m0=LZMA:d=64k", files=("big.bin",))
seven("wrap_lzma2.7z", "-m0=LZMA2:d=64k", files=("big.bin", "text.txt"))
seven("wrap_delta.7z", "-m0=Delta:2", "-m1=LZMA:d=64k", files=("big.bin",))
seven("wrap_bcj2.7z", *bcj2, "-m1=LZMA:d=64k", "-m2=LZMA:d=64k", "-m3=LZMA:d=64k",
      files=("big_code.bin",))
seven("wrap_bcj.7z", "-m0=BCJ", "-m1=LZMA2:d=64k", files=("big_code.bin",))
# PPMd's model fills its 64 KiB and restarts many times over the megabyte.
seven("wrap_ppmd.7z", "-m0=PPMd:mem=64k:o=8", files=("big.bin",))
extracted = out.rstrip("/") + ".extracted"
shutil.rmtree(extracted, ignore_errors=True)
for name in ("wrap_lzma.7z", "wrap_lzma2.7z", "wrap_delta.7z", "wrap_bcj2.7z", "wrap_bcj.7z",
             "wrap_ppmd.7z"):
    subprocess.run(["7zz", "x", "-bd", "-bso0", "-bsp0", f"-o{extracted}/{name}",
                    os.path.join(out, name)], check=True)

# Stored data with one byte changed: its item's CRC no longer matches.
data = bytearray(open(stored, "rb").read())
data[data.index(b"line 1 of")] ^= 0x20
write(os.path.join(out, "crc_damaged.7z"), bytes(data))


def read_number(data, pos):
    """A 7z number: its value, how many bytes follow the first, and where it ends."""
    first = data[pos]
    extra = 0
    while extra < 8 and first & (0x80 >> extra):
        extra += 1
    value = int.from_bytes(data[pos + 1:pos + 1 + extra], "little")
    if extra < 8:
        value |= (first & ((0x80 >> extra) - 1)) << (8 * extra)
    return value, extra, pos + 1 + extra


def shorten_pack(path, name, cut):
    """The archive with its first packed stream declared cut bytes shorter
    (the header and both CRCs of the start header made to match): the coder
    meets the end of its input before the end of its data."""
    data = bytearray(open(path, "rb").read())
    offset, size, _ = struct.unpack_from("<QQI", data, 12)
    header = 32 + offset
    assert data[header:header + 3] == b"\x01\x04\x06"
    _, _, pos = read_number(data, header + 3)   # where the packed streams start
    _, _, pos = read_number(data, pos)          # how many there are
    assert data[pos] == 0x09
    value, extra, end = read_number(data, pos + 1)
    value -= cut
    high = value >> (8 * extra)
    assert high < (0x80 >> extra)
    data[pos + 1] = ((0xFF << (8 - extra)) & 0xFF) | high
    data[pos + 2:end] = (value & ((1 << (8 * extra)) - 1)).to_bytes(extra, "little")
    struct.pack_into("<I", data, 28, zlib.crc32(bytes(data[header:header + size])))
    struct.pack_into("<I", data, 8, zlib.crc32(bytes(data[12:32])))
    write(os.path.join(out, name), bytes(data))


shorten_pack(lzma, "lzma_short.7z", 40)
shorten_pack(stored, "copy_short.7z", 40)
shorten_pack(ppmd, "ppmd_short.7z", 40)
shorten_pack(os.path.join(out, "bcj2_lzma.7z"), "bcj2_short.7z", 40)
shorten_pack(os.path.join(out, "wrap_lzma2.7z"), "lzma2_short.7z", 1000)

shutil.rmtree(work)
