#!/usr/bin/env python3
"""Measures the payload extractors under Wine; run through bench/run.sh.

Makes the payload (make_payload.py) and its archives once, then runs every
extractor RUNS times into a fresh folder each time; the two 7z extractors run
back to back, taking turns to go first, and the others follow in a rotating
order:

  sdk 7z    the LZMA SDK's C/Util/7z sample ("x" command), under Wine
  sdk 7z, decode only   the same sample's "t" command: decoding without writing
  ours 7z   Extract7z (extract_bench 7z), under Wine
  ours zip  Utils::UnzipFile (extract_bench zip), under Wine
  unzip     Info-ZIP's unzip, native on Linux (for reference only: not under Wine)

Wall time is measured around the process; processor time (user and system,
of the program's own process: Wine's server works apart) and peak memory (the
largest resident set of the process tree) as GNU time reports them. The resident set includes Wine's
own loader and libraries, so the report also gives each figure above the
baseline of a program that starts and ends at once. Every extracted tree is
compared byte for byte with the payload after its first run."""

import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MIB = 1024 * 1024


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def make_archives(work):
    payload = f"{work}/payload"
    if not os.path.exists(f"{payload}/.complete"):
        shutil.rmtree(payload, ignore_errors=True)
        subprocess.run([sys.executable, f"{HERE}/make_payload.py", payload], check=True)
        open(f"{payload}/.complete", "w").close()
    seven = f"{work}/payload.7z"
    if not os.path.exists(seven):
        # As the installer's payload is packed: one solid block per coder chain
        # (Delta+LZMA for tables, BCJ2+LZMA for executables, LZMA for the rest).
        tmp = seven + ".tmp"
        if os.path.exists(tmp):
            os.remove(tmp)
        quiet = dict(cwd=payload, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["7zz", "a", "-bd", "-mx=5", "-m0=Delta:4", "-m1=LZMA", tmp,
                        "*.dat", "*.bin"], **quiet)
        subprocess.run(["7zz", "a", "-bd", "-mx=5", "-mf=BCJ2", "-m0=LZMA", tmp,
                        "*.exe", "*.dll"], **quiet)
        subprocess.run(["7zz", "a", "-bd", "-mx=5", "-m0=LZMA", tmp, ".", "-x!.complete",
                        "-x!*.exe", "-x!*.dll", "-x!*.dat", "-x!*.bin"], **quiet)
        os.rename(tmp, seven)
    zipped = f"{work}/payload.zip"
    if not os.path.exists(zipped):
        subprocess.run(["zip", "-q", "-r", zipped + ".tmp", ".", "-x", ".complete"], cwd=payload,
                       check=True)
        os.rename(zipped + ".tmp", zipped)
    return payload, seven, zipped


def block_sizes(seven):
    """Unpacked size of each solid block of the 7z archive."""
    listing = subprocess.run(["7zz", "l", "-slt", seven], check=True, capture_output=True,
                             text=True).stdout
    blocks = {}
    size = None
    for line in listing.splitlines():
        if line.startswith("Size = "):
            size = int(line[7:])
        elif line.startswith("Block = ") and line[8:].strip():
            blocks[int(line[8:])] = blocks.get(int(line[8:]), 0) + (size or 0)
    return blocks


def measure(command, cwd, env, work):
    """(wall seconds, peak resident KiB, exit code, CPU seconds) of one run.
    GNU time reads the peak and the processor time: a process forked from this
    (large) Python process would count Python's own pages as its peak."""
    figures = f"{work}/time.txt"
    # Output goes to a regular file: the C run-time writes to a character
    # device such as /dev/null unbuffered, which under Wine costs the SDK
    # sample (one line per item) more than its decoding.
    with open(f"{work}/output.txt", "wb") as output:
        start = time.monotonic()
        code = subprocess.run(["/usr/bin/time", "-f", "%M %U %S", "-o", figures] + command, cwd=cwd,
                              env=env, stdin=subprocess.DEVNULL, stdout=output,
                              stderr=subprocess.STDOUT).returncode
        wall = time.monotonic() - start
    with open(figures) as f:
        peak, user, system = f.read().split()[-3:]
    return wall, int(peak), code, float(user) + float(system)


def same_tree(expected, actual):
    """Differences between two trees (names and bytes), at most a few."""
    problems = []
    for root, dirs, files in os.walk(expected):
        relative = os.path.relpath(root, expected)
        for name in files:
            if name == ".complete":
                continue
            other = os.path.join(actual, relative, name)
            if not os.path.isfile(other) or not filecmp.cmp(os.path.join(root, name), other,
                                                            shallow=False):
                problems.append(os.path.join(relative, name))
        for name in dirs:
            if not os.path.isdir(os.path.join(actual, relative, name)):
                problems.append(os.path.join(relative, name) + "/")
        if len(problems) > 5:
            break
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    payload, seven, zipped = make_archives(work)
    blocks = block_sizes(seven)
    largest = max(blocks.values())

    env = dict(os.environ, WINEPREFIX=os.path.abspath(args.prefix), WINEDEBUG="-all")
    ours = windows_path(f"{args.programs}/extract_bench.exe")
    sdk = windows_path(f"{args.programs}/sdk_7zdec.exe")
    out = f"{work}/out"

    tools = {
        "sdk 7z": lambda: (["wine", sdk, "x", windows_path(seven)], out),
        "sdk 7z, decode only": lambda: (["wine", sdk, "t", windows_path(seven)], out),
        "ours 7z": lambda: (["wine", ours, "7z", windows_path(seven), windows_path(out)], work),
        "ours zip": lambda: (["wine", ours, "zip", windows_path(zipped), windows_path(out)], work),
        "unzip (Linux)": lambda: (["unzip", "-q", "-o", zipped, "-d", out], work),
    }
    baselines = {
        "ours": ["wine", ours, "noop"],
        "sdk": ["wine", sdk],
    }
    results = {name: [] for name in tools}
    base = {name: [] for name in baselines}
    others = ["sdk 7z, decode only", "ours zip", "unzip (Linux)"]
    for run in range(args.runs):
        for name, command in baselines.items():
            base[name].append(measure(command, work, env, work))
        # The two 7z extractors run back to back, in turns first, so that each
        # pair meets the same load; the ratio of each pair is kept.
        pair = ["sdk 7z", "ours 7z"] if run % 2 == 0 else ["ours 7z", "sdk 7z"]
        turn = run % len(others)
        for name in pair + others[turn:] + others[:turn]:
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            command, cwd = tools[name]()
            subprocess.run(["sync"], check=True)
            wall, rss, code, cpu = measure(command, cwd, env, work)
            if code != 0:
                sys.exit(f"{name} failed with exit code {code}")
            if run == 0 and "decode only" not in name:
                problems = same_tree(payload, out)
                if problems:
                    sys.exit(f"{name} extracted a different tree: {problems}")
            results[name].append((wall, rss, cpu))
            print(f"run {run + 1}/{args.runs} {name:20} {wall:7.2f} s {cpu:7.2f} s CPU "
                  f"{rss / 1024:8.1f} MiB", flush=True)
    shutil.rmtree(out, ignore_errors=True)

    base_rss = {name: max(r[1] for r in runs) for name, runs in base.items()}
    os.remove(f"{work}/time.txt")
    os.remove(f"{work}/output.txt")
    files = sum(len(f) for _, _, f in os.walk(payload)) - 1
    size = sum(os.path.getsize(os.path.join(r, f)) for r, _, fs in os.walk(payload) for f in fs)

    def row(name, baseline):
        walls = [w for w, _, _ in results[name]]
        cpus = [c for _, _, c in results[name]]
        peak = max(r for _, r, _ in results[name])
        above = "" if baseline is None else f"{(peak - base_rss[baseline]) / 1024:.1f}"
        return (f"| {name} | {statistics.median(walls):.2f} | {min(walls):.2f} | "
                f"{max(walls):.2f} | {statistics.median(cpus):.2f} | {peak / 1024:.1f} | "
                f"{above} |")

    lines = [
        f"Payload: {files} files, {size / MIB:.1f} MiB unpacked; payload.7z "
        f"{os.path.getsize(seven) / MIB:.1f} MiB in {len(blocks)} solid blocks "
        f"(largest {largest / MIB:.1f} MiB unpacked); payload.zip "
        f"{os.path.getsize(zipped) / MIB:.1f} MiB. {args.runs} runs each.",
        "",
        "| extractor | median s | min s | max s | median CPU s | peak RSS MiB | above baseline MiB |",
        "|---|---|---|---|---|---|---|",
        row("sdk 7z", "sdk"),
        row("sdk 7z, decode only", "sdk"),
        row("ours 7z", "ours"),
        row("ours zip", "ours"),
        row("unzip (Linux)", None),
        "",
    ]
    pair_ratios = [o[0] / s[0] for o, s in zip(results["ours 7z"], results["sdk 7z"])]
    ours_time = statistics.median(w for w, _, _ in results["ours 7z"])
    sdk_time = statistics.median(w for w, _, _ in results["sdk 7z"])
    ours_best = min(w for w, _, _ in results["ours 7z"])
    sdk_best = min(w for w, _, _ in results["sdk 7z"])
    ours_cpu = statistics.median(c for _, _, c in results["ours 7z"])
    sdk_cpu = statistics.median(c for _, _, c in results["sdk 7z"])
    ours_above = (max(r for _, r, _ in results["ours 7z"]) - base_rss["ours"]) * 1024
    limit = largest + 32 * MIB
    lines += [
        f"- Time ratio ours/SDK: {statistics.median(pair_ratios):.3f} median of the "
        f"{len(pair_ratios)} back-to-back pairs (each: "
        f"{', '.join(f'{r:.2f}' for r in pair_ratios)}); {ours_time / sdk_time:.3f} of the medians, "
        f"{ours_best / sdk_best:.3f} of the fastest runs (target <= 1.05); "
        f"{ours_cpu / sdk_cpu:.3f} of the median CPU times",
        f"- Peak memory above baseline: {ours_above / MIB:.1f} MiB; largest block + 32 MiB = "
        f"{limit / MIB:.1f} MiB ({'within' if ours_above <= limit else 'over'} the target)",
        f"- Baselines (peak RSS of a program that only starts): ours "
        f"{base_rss['ours'] / 1024:.1f} MiB, SDK sample {base_rss['sdk'] / 1024:.1f} MiB",
    ]
    report = "\n".join(lines) + "\n"
    print()
    print(report)
    with open(f"{work}/results.md", "w") as f:
        f.write(report)


if __name__ == "__main__":
    main()
