#!/usr/bin/env python3
"""Packs one payload folder with several solid-block switches and tells, for
each, what the choice costs and what it gives a parallel extractor:

    solid_blocks.py PAYLOAD_DIR WORK_DIR [SWITCHES ...]

Each SWITCHES argument is one variant, its switches separated by spaces (for
example "-ms=e32m"); they follow -t7z -mx=9, the build's preset. Without any,
a fixed list is measured. Archives are kept in WORK_DIR and reused.

Per variant: archive size and its cost against the first variant, number of
solid blocks, the largest block, the dictionary of the largest block, the
share of the unpacked bytes on the busier of two decoders that take blocks in
archive order, and largest first (0.5 is an even split; 1.0 means one decoder
does everything),
and the time of native `7zz x -mmt=1` (one thread) into a scratch folder."""

import os
import shutil
import subprocess
import sys
import time

# The block listing is read as the benchmark reads it.
from benchmark import blocks_of

MIB = 1024 * 1024
VARIANTS = ["-ms=e", "-ms=32m", "-ms=32m -md=32m", "-ms=64m", "-ms=64m -md=32m",
            "-ms=128m -md=32m", "-ms=on"]


def busier_lane_share(sizes, decoders=2):
    """Share of all bytes on the busiest of `decoders` that each take the next
    block of `sizes` when free (a block's time taken as its size)."""
    lanes = [0] * decoders
    for size in sizes:
        lanes[lanes.index(min(lanes))] += size
    return max(lanes) / max(1, sum(sizes))


def pack(payload, archive, switches):
    if os.path.exists(archive):
        return
    subprocess.run(["nice", "7zz", "a", "-t7z", "-mx=9", *switches.split(), "-bd", "-bso0",
                    archive + ".tmp", "./*"], cwd=payload, check=True)
    os.rename(archive + ".tmp", archive)


def decode_seconds(archive, scratch):
    """(wall, CPU) seconds of a one-thread native extraction."""
    shutil.rmtree(scratch, ignore_errors=True)
    start = time.monotonic()
    before = os.times()
    subprocess.run(["nice", "7zz", "x", "-mmt=1", "-bd", "-bso0", f"-o{scratch}", archive],
                   check=True)
    after = os.times()
    wall = time.monotonic() - start
    shutil.rmtree(scratch, ignore_errors=True)
    return wall, (after.children_user - before.children_user
                  + after.children_system - before.children_system)


def main():
    payload, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    variants = sys.argv[3:] or VARIANTS
    os.makedirs(work, exist_ok=True)
    print("| switches (after -t7z -mx=9) | size MiB | size cost | blocks | largest block MiB "
          "| its dictionary MiB | busier of 2 decoders, in order | largest first "
          "| 7zz x -mmt=1 wall s | CPU s |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    first = None
    for switches in variants:
        archive = os.path.join(work, "shape" + switches.replace(" ", "").replace("=", "") + ".7z")
        pack(payload, archive, switches)
        size = os.path.getsize(archive)
        first = first or size
        blocks = blocks_of(archive)  # in archive order
        largest = max(blocks)
        wall, cpu = decode_seconds(archive, os.path.join(work, "scratch"))
        print(f"| `{switches}` | {size / MIB:.1f} | {100 * (size - first) / first:+.1f} % | "
              f"{len(blocks)} | {largest[0] / MIB:.1f} | {largest[1] / MIB:.0f} | "
              f"{busier_lane_share([s for s, _ in blocks]):.2f} | "
              f"{busier_lane_share(sorted((s for s, _ in blocks), reverse=True)):.2f} | "
              f"{wall:.1f} | "
              f"{cpu:.1f} |", flush=True)


if __name__ == "__main__":
    main()
