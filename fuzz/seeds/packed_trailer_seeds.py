"""Packed installers: a small PE-like program, a ZIP archive made by Python's
zipfile, and the 4-byte trailer; the same signed after packing (a certificate
table named by the PE header, after up to 7 zero bytes of padding), for PE32
and PE32+; and trailers that point outside the file. Each seed starts with the
4-byte gap the target puts before a file's last 16 bytes (0 for most)."""
import io
import os
import struct
import sys
import zipfile

out = sys.argv[2]


def program(magic):
    """DOS header, PE signature, file header and an optional header whose
    data directories follow; the certificate entry is filled in later."""
    image = bytearray(0x180)
    image[0:2] = b"MZ"
    struct.pack_into("<I", image, 0x3C, 0x40)
    image[0x40:0x44] = b"PE\0\0"
    struct.pack_into("<HH", image, 0x44, 0x8664 if magic == 0x20B else 0x14C, 1)
    struct.pack_into("<H", image, 0x58, magic)
    return image


def security_entry(magic):
    directories = 112 if magic == 0x20B else 96
    return 0x58 + directories + 4 * 8


def archive():
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", zipfile.ZIP_DEFLATED) as zf:
        zf.writestr("readme.txt", b"packed payload\n" * 4)
        zf.writestr("bin/app.dat", bytes(range(64)))
    return data.getvalue()


def packed(magic=0x20B):
    exe = program(magic)
    return exe, bytes(exe) + archive() + struct.pack("<I", len(exe))


def signed(magic, padding):
    exe, body = packed(magic)
    body += b"\0" * padding
    table = b"\x10\x00\x00\x00\x00\x02\x02\x00" + b"certificate data"
    data = bytearray(body + table)
    struct.pack_into("<II", data, security_entry(magic), len(body), len(table))
    return bytes(data)


def save(name, data, gap=0):
    with open(os.path.join(out, name), "wb") as f:
        f.write(struct.pack("<I", gap) + data)


save("packed", packed()[1])
save("packed_pe32", packed(0x10B)[1])
for padding in (0, 3, 7):
    save(f"signed_padding{padding}", signed(0x20B, padding))
save("signed_pe32", signed(0x10B, 4))
exe, body = packed()
save("trailer_at_end", body[:-4] + struct.pack("<I", len(body)))
save("trailer_above_2gib", body[:-4] + struct.pack("<I", 0x80000010), gap=0x80000000)
save("empty_archive", bytes(exe) + struct.pack("<I", len(exe)))
save("nine_bytes", b"MZ" + b"\0" * 3 + struct.pack("<I", 1))
save("near_4gib", body, gap=0xFFFFF000)
