#!/usr/bin/env python3
"""Measures the payload extractors under Wine; run through bench/run.sh.

Makes the payloads (make_payload.py) and their archives once, then runs every
extractor of every chosen archive RUNS times into a fresh folder each time:

  payload   the Electron-shaped payload packed as the build packs the
            installer's payload (the switches of cmake/payload-7z-switches.txt)
  3blocks   the same payload in the three solid blocks of the earlier packing
            (Delta+LZMA tables, BCJ2+LZMA executables, LZMA for the rest)
  zip       the same payload as a ZIP archive
  large     about 600 MiB in one solid block, to show whether memory stays flat

Extractors of a 7z archive:
  sdk 7z    the LZMA SDK's C/Util/7z sample ("x" command), under Wine
  sdk 7z, decode only   the same sample's "t" command: decoding without writing
  ours 7z   Extract7z (extract_bench 7z), under Wine
  7zz x     native 7-Zip on Linux with all its threads: the upper reference
and of the ZIP archive:
  ours zip  Utils::UnzipFile (extract_bench zip), under Wine
  unzip     Info-ZIP's unzip, native on Linux (for reference only)

In every round the SDK sample and ours run back to back on each archive,
taking turns to go first, and the others follow in a rotating order. Wall
time is measured around the process; processor time (user and system, of the
program's own process: Wine's server works apart) and peak memory (the
largest resident set of the process tree) as GNU time reports them. The
resident set includes Wine's own loader and libraries, so the report also
gives each figure above the baseline of a program that starts and ends at
once. After its first run, every extractor's tree is compared with the
payload: bytes, modification times to the second and the read-only bit of
every file; folder times are reported, not required."""

import argparse
import filecmp
import hashlib
import os
import shutil
import stat
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SWITCHES_FILE = os.path.join(HERE, "..", "cmake", "payload-7z-switches.txt")
MIB = 1024 * 1024
ARCHIVES = ["payload", "3blocks", "zip", "large"]

# Goals of the streaming, parallel extraction.
TIME_GOAL = 0.6  # ours / SDK sample, median of the back-to-back pairs
PAYLOAD_MEMORY_GOAL = 128 * MIB  # above the baseline, on the benchmark payload
MEMORY_ALLOWANCE = 64 * MIB  # above the dictionaries decoded at once, on the large block
# How the large payload is packed: one solid block, a stated dictionary.
LARGE_SWITCHES = ["-t7z", "-mx=5", "-md=64m", "-ms=on"]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def build_switches():
    """The 7zz switches the build packs a payload folder with."""
    with open(SWITCHES_FILE) as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


def fingerprint(*parts):
    return hashlib.sha256(repr(parts).encode()).hexdigest()


def made(path, recipe):
    """Whether path exists and was made by this recipe (kept beside it)."""
    try:
        with open(path + ".recipe") as f:
            return os.path.exists(path) and f.read() == recipe
    except OSError:
        return False


def make(path, recipe, build):
    """Runs build(temporary path) unless path was made by this recipe."""
    if made(path, recipe):
        return
    tmp = path + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    if os.path.exists(tmp):
        os.remove(tmp)
    build(tmp)
    if os.path.isdir(path):
        shutil.rmtree(path)
    elif os.path.exists(path):
        os.remove(path)
    os.rename(tmp, path)
    with open(path + ".recipe", "w") as f:
        f.write(recipe)


def seven_zip(payload, *arguments):
    subprocess.run(["nice", "7zz", "a", "-bd", "-bso0", *arguments], cwd=payload, check=True)


def make_archives(work, chosen):
    """{name: (archive, payload folder)} for the chosen archives, made once
    and remade only when the generator or the switches change."""
    with open(os.path.join(HERE, "make_payload.py"), "rb") as f:
        generator = hashlib.sha256(f.read()).hexdigest()
    generate = [sys.executable, os.path.join(HERE, "make_payload.py")]
    payload = f"{work}/payload"
    large = f"{work}/large"
    archives = {}
    if set(chosen) & {"payload", "3blocks", "zip"}:
        make(payload, fingerprint(generator), lambda tmp: subprocess.run(generate + [tmp],
                                                                         check=True))
    if "payload" in chosen:
        switches = build_switches()
        make(f"{work}/payload.7z", fingerprint(generator, switches),
             lambda tmp: seven_zip(payload, *switches, tmp, "./*"))
        archives["payload"] = (f"{work}/payload.7z", payload)
    if "3blocks" in chosen:
        def three_blocks(tmp):
            seven_zip(payload, "-mx=5", "-m0=Delta:4", "-m1=LZMA", tmp, "*.dat", "*.bin")
            seven_zip(payload, "-mx=5", "-mf=BCJ2", "-m0=LZMA", tmp, "*.exe", "*.dll")
            seven_zip(payload, "-mx=5", "-m0=LZMA", tmp, ".", "-x!*.exe", "-x!*.dll", "-x!*.dat",
                      "-x!*.bin")
        make(f"{work}/payload-3blocks.7z", fingerprint(generator, "3blocks"), three_blocks)
        archives["3blocks"] = (f"{work}/payload-3blocks.7z", payload)
    if "zip" in chosen:
        make(f"{work}/payload.zip", fingerprint(generator, "zip"),
             lambda tmp: subprocess.run(["nice", "zip", "-q", "-r", os.path.abspath(tmp), "."],
                                        cwd=payload, check=True))
        archives["zip"] = (f"{work}/payload.zip", payload)
    if "large" in chosen:
        make(large, fingerprint(generator, "large"),
             lambda tmp: subprocess.run(generate + ["--large", tmp], check=True))
        make(f"{work}/large.7z", fingerprint(generator, "large", LARGE_SWITCHES),
             lambda tmp: seven_zip(large, *LARGE_SWITCHES, tmp, "./*"))
        archives["large"] = (f"{work}/large.7z", large)
    return archives


def dictionary_size(method):
    """Sum of the LZMA and LZMA2 dictionaries named in a Method text such as
    "BCJ2 LZMA2:26 LZMA:20:lc0:lp2 LZMA:20:lc0:lp2" or "LZMA2:48m"."""
    total = 0
    units = {"k": 1 << 10, "m": 1 << 20, "g": 1 << 30}
    for coder in method.split():
        name, _, rest = coder.partition(":")
        if name not in ("LZMA", "LZMA2") or not rest:
            continue
        value = rest.split(":")[0]
        if value[-1:].lower() in units:
            total += int(value[:-1]) * units[value[-1].lower()]
        elif value.isdigit():
            total += 1 << int(value)
    return total


def blocks_of(archive):
    """[(unpacked bytes, dictionary bytes)] of each solid block, in order,
    from `7zz l -slt`."""
    listing = subprocess.run(["7zz", "l", "-slt", archive], check=True, capture_output=True,
                             text=True).stdout
    blocks = {}
    item = {}
    for line in listing.splitlines() + [""]:
        if line.strip():
            key, _, value = line.partition(" = ")
            item[key] = value
            continue
        if item.get("Block", "").strip():
            size, dictionary = blocks.get(int(item["Block"]), (0, 0))
            blocks[int(item["Block"])] = (size + int(item.get("Size") or 0),
                                          max(dictionary, dictionary_size(item.get("Method", ""))))
        item = {}
    return [blocks[b] for b in sorted(blocks)]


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


def compare_trees(expected, actual):
    """(problems, folders whose time differs): problems name files whose bytes,
    modification time (to the second) or read-only bit differ, and missing
    files and folders, at most a few."""
    problems = []
    folder_times = []
    for root, dirs, files in os.walk(expected):
        relative = os.path.relpath(root, expected)
        for name in files:
            mine = os.path.join(root, name)
            other = os.path.join(actual, relative, name)
            if not os.path.isfile(other):
                problems.append(f"{os.path.join(relative, name)} missing")
                continue
            want, got = os.stat(mine), os.stat(other)
            if int(want.st_mtime) != int(got.st_mtime):
                problems.append(f"{os.path.join(relative, name)} time {int(got.st_mtime)}, "
                                f"not {int(want.st_mtime)}")
            if bool(want.st_mode & stat.S_IWUSR) != bool(got.st_mode & stat.S_IWUSR):
                problems.append(f"{os.path.join(relative, name)} read-only bit differs")
            if not filecmp.cmp(mine, other, shallow=False):
                problems.append(f"{os.path.join(relative, name)} bytes differ")
        for name in dirs:
            other = os.path.join(actual, relative, name)
            if not os.path.isdir(other):
                problems.append(os.path.join(relative, name) + "/ missing")
            elif int(os.stat(os.path.join(root, name)).st_mtime) != int(os.stat(other).st_mtime):
                folder_times.append(os.path.join(relative, name))
        if len(problems) > 5:
            break
    return problems, folder_times


def tree_size(folder):
    files = [os.path.join(r, f) for r, _, fs in os.walk(folder) for f in fs]
    return len(files), sum(os.path.getsize(f) for f in files)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--archives", default=",".join(ARCHIVES),
                        help="comma-separated, of: " + ", ".join(ARCHIVES))
    parser.add_argument("--large-runs", type=int, default=3,
                        help="rounds on the large archive (at most --runs)")
    parser.add_argument("--results", help="report file (default: WORK/results.md)")
    parser.add_argument("--wine", default="wine",
                        help="the Wine loader that runs the programs as one process each")
    args = parser.parse_args()
    chosen = [a for a in args.archives.split(",") if a]
    if not chosen or set(chosen) - set(ARCHIVES):
        sys.exit(f"--archives takes a list of {', '.join(ARCHIVES)}")

    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    archives = make_archives(work, chosen)

    env = dict(os.environ, WINEPREFIX=os.path.abspath(args.prefix), WINEDEBUG="-all")
    if os.path.isabs(args.wine):
        env["WINELOADER"] = args.wine
    ours = windows_path(f"{args.programs}/extract_bench.exe")
    sdk = windows_path(f"{args.programs}/sdk_7zdec.exe")
    out = f"{work}/out"

    def tools_of(name):
        """{extractor: (command, folder it runs in)} for one archive."""
        archive = archives[name][0]
        if name == "zip":
            return {
                "ours zip": ([args.wine, ours, "zip", windows_path(archive), windows_path(out)], work),
                "unzip (Linux)": (["unzip", "-q", "-o", archive, "-d", out], work),
            }
        tools = {
            "sdk 7z": ([args.wine, sdk, "x", windows_path(archive)], out),
            "sdk 7z, decode only": ([args.wine, sdk, "t", windows_path(archive)], out),
            "ours 7z": ([args.wine, ours, "7z", windows_path(archive), windows_path(out)], work),
            "7zz x (Linux, all threads)": (["7zz", "x", "-y", "-bd", "-mmt=on", f"-o{out}",
                                            archive], work),
        }
        if name == "large":
            del tools["sdk 7z, decode only"]  # the point here is memory, not its split
        return tools

    def runs_of(name):
        return min(args.runs, args.large_runs) if name == "large" else args.runs

    baselines = {"ours": [args.wine, ours, "noop"], "sdk": [args.wine, sdk]}
    base = {name: [] for name in baselines}
    results = {name: {tool: [] for tool in tools_of(name)} for name in archives}
    trees = {name: {} for name in archives}
    failed = {name: {} for name in archives}
    for run in range(args.runs):
        for name, command in baselines.items():
            base[name].append(measure(command, work, env, work))
        for name in archives:
            if run >= runs_of(name):
                continue
            tools = tools_of(name)
            # The SDK sample and ours run back to back, in turns first, so
            # that each pair meets the same load; the ratio of each pair is kept.
            pair = [t for t in ("sdk 7z", "ours 7z") if t in tools]
            if run % 2:
                pair.reverse()
            others = [t for t in tools if t not in pair]
            turn = run % max(1, len(others))
            for tool in pair + others[turn:] + others[:turn]:
                shutil.rmtree(out, ignore_errors=True)
                os.makedirs(out)
                command, cwd = tools[tool]
                subprocess.run(["sync"], check=True)
                if tool in failed[name]:
                    continue
                wall, rss, code, cpu = measure(command, cwd, env, work)
                if code != 0:
                    # Kept for the report (the SDK sample may lack the memory
                    # for a large block); its output is kept beside.
                    failed[name][tool] = code
                    shutil.copy(f"{work}/output.txt", f"{work}/failed-{name}-{tool.split()[0]}.txt")
                    print(f"run {run + 1} {name:8} {tool:27} failed with exit code {code}",
                          flush=True)
                    continue
                if run == 0 and "decode only" not in tool:
                    problems, folder_times = compare_trees(archives[name][1], out)
                    if problems:
                        sys.exit(f"{tool} extracted a different tree from {name}: {problems}")
                    trees[name][tool] = folder_times
                results[name][tool].append((wall, rss, cpu))
                print(f"run {run + 1}/{runs_of(name)} {name:8} {tool:27} {wall:7.2f} s "
                      f"{cpu:7.2f} s CPU {rss / 1024:8.1f} MiB", flush=True)
    shutil.rmtree(out, ignore_errors=True)
    os.remove(f"{work}/time.txt")
    os.remove(f"{work}/output.txt")

    base_rss = {name: max(r[1] for r in runs) * 1024 for name, runs in base.items()}
    report = []
    for name in archives:
        report += archive_report(name, archives[name], results[name], trees[name],
                                 failed[name], base_rss, runs_of(name))
    report += [
        f"Baselines (peak RSS of a program that only starts): ours "
        f"{base_rss['ours'] / MIB:.1f} MiB, SDK sample {base_rss['sdk'] / MIB:.1f} MiB; "
        f"{os.cpu_count()} processors.",
    ]
    text = "\n".join(report) + "\n"
    print()
    print(text)
    with open(args.results or f"{work}/results.md", "w") as f:
        f.write(text)


def archive_report(name, archive_and_payload, results, trees, failed, base_rss, runs):
    """Markdown lines for one archive: sizes, the table, ratios, memory goals."""
    archive, payload = archive_and_payload
    results = {tool: runs_of_tool for tool, runs_of_tool in results.items() if runs_of_tool}
    files, size = tree_size(payload)
    lines = [f"### {name}: {os.path.basename(archive)}", ""]
    summary = (f"{files} files, {size / MIB:.1f} MiB unpacked; {os.path.basename(archive)} "
               f"{os.path.getsize(archive) / MIB:.1f} MiB")
    blocks = [] if name == "zip" else blocks_of(archive)
    if blocks:
        largest = max(blocks)
        summary += (f" in {len(blocks)} solid block{'s' if len(blocks) != 1 else ''} (largest {largest[0] / MIB:.1f} MiB unpacked, "
                    f"dictionary {largest[1] / MIB:.0f} MiB)")
    if name == "payload":
        summary += f", packed with `7zz a {' '.join(build_switches())}`"
    elif name == "large":
        summary += f", packed with `7zz a {' '.join(LARGE_SWITCHES)}`"
    lines += [f"{summary}. {runs} run{'s' if runs != 1 else ''} each.", "",
              "| extractor | median s | min s | max s | median CPU s | peak RSS MiB "
              "| above baseline MiB | folder times |",
              "|---|---|---|---|---|---|---|---|"]

    def above(tool):
        peak = max(r for _, r, _ in results[tool]) * 1024
        baseline = {"sdk": base_rss["sdk"], "ours": base_rss["ours"]}.get(tool.split()[0])
        return None if baseline is None else peak - baseline

    for tool, runs_of_tool in results.items():
        walls = [w for w, _, _ in runs_of_tool]
        cpus = [c for _, _, c in runs_of_tool]
        peak = max(r for _, r, _ in runs_of_tool)
        extra = above(tool)
        folders = "" if tool not in trees else (
            "kept" if not trees[tool] else f"{len(trees[tool])} differ")
        lines.append(f"| {tool} | {statistics.median(walls):.2f} | {min(walls):.2f} | "
                     f"{max(walls):.2f} | {statistics.median(cpus):.2f} | {peak / 1024:.1f} | "
                     f"{'' if extra is None else f'{extra / MIB:.1f}'} | {folders} |")
    for tool, code in failed.items():
        lines.append(f"| {tool} | failed with exit code {code} (its output: "
                     f"failed-{name}-{tool.split()[0]}.txt) | | | | | | |")
    lines.append("")
    ours = results.get("ours 7z")
    sdk = results.get("sdk 7z")
    if ours and sdk:
        pairs = [o[0] / s[0] for o, s in zip(ours, sdk)]
        median_pair = statistics.median(pairs)
        ours_cpu = statistics.median(c for _, _, c in ours)
        sdk_cpu = statistics.median(c for _, _, c in sdk)
        lines.append(
            f"- Time ours/SDK: {median_pair:.3f} median of the {len(pairs)} back-to-back pairs "
            f"(each: {', '.join(f'{r:.2f}' for r in pairs)}; goal <= {TIME_GOAL}: "
            f"{'met' if median_pair <= TIME_GOAL else 'not met'}); "
            f"{statistics.median(w for w, _, _ in ours) / statistics.median(w for w, _, _ in sdk):.3f}"
            f" of the medians, {min(w for w, _, _ in ours) / min(w for w, _, _ in sdk):.3f} of the "
            f"fastest runs, {ours_cpu / sdk_cpu:.3f} of the median CPU times")
    if ours:
        sdk_above = f"{above('sdk 7z') / MIB:.1f} MiB" if sdk else "failed"
        native = results.get("7zz x (Linux, all threads)")
        if native:
            lines.append(f"- Native 7zz x with all threads: "
                         f"{statistics.median(w for w, _, _ in native):.2f} s median, "
                         f"ours takes {statistics.median(w for w, _, _ in ours) / statistics.median(w for w, _, _ in native):.2f}"
                         f" times as long")
        ours_above = above("ours 7z")
        if name == "payload":
            lines.append(f"- Peak memory of ours above baseline: {ours_above / MIB:.1f} MiB "
                         f"(goal <= {PAYLOAD_MEMORY_GOAL // MIB} MiB: "
                         f"{'met' if ours_above <= PAYLOAD_MEMORY_GOAL else 'not met'})")
        elif name == "large":
            # At most one block per processor decodes at once; here the largest
            # dictionaries of that many blocks bound it.
            at_once = min(len(blocks), os.cpu_count() or 1)
            dictionaries = sum(sorted((d for _, d in blocks), reverse=True)[:at_once])
            limit = dictionaries + MEMORY_ALLOWANCE
            lines.append(f"- Peak memory of ours above baseline: {ours_above / MIB:.1f} MiB "
                         f"(goal <= dictionaries of the {at_once} block(s) decoded at once "
                         f"{dictionaries / MIB:.0f} MiB + {MEMORY_ALLOWANCE // MIB} MiB = "
                         f"{limit / MIB:.0f} MiB: {'met' if ours_above <= limit else 'not met'}); "
                         f"the SDK sample: {sdk_above}")
        else:
            lines.append(f"- Peak memory above baseline: ours {ours_above / MIB:.1f} MiB, "
                         f"the SDK sample {sdk_above}")
    if "ours zip" in results and "unzip (Linux)" in results:
        ours = statistics.median(w for w, _, _ in results["ours zip"])
        native = statistics.median(w for w, _, _ in results["unzip (Linux)"])
        lines.append(f"- Time ours/unzip (Linux): {ours / native:.3f} of the medians")
    lines.append("")
    return lines


if __name__ == "__main__":
    main()
