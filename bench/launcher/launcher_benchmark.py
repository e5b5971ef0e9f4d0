#!/usr/bin/env python3
"""Measures how long a start through the launcher takes under Wine; run
through bench/launcher/run.sh.

Installs the built-in sample with the real installer (--command=quiet_install)
into the benchmark's own prefix, puts the recording application
(launch_probe.exe) in the place of the installed main executable and the bare
launcher beside the installed launcher, then starts, RUNS times each and in a
rotating order, as a shortcut would (launch_timer.exe):

  application directly   app\\<exe> itself
  bare launcher          a launcher that only starts app\\<exe> (the floor)
  bare launcher, former launcher's libraries
                         the same, importing the system libraries the
                         launcher imported before its start-up was trimmed
  launcher before the change
                         the launcher built from an earlier commit (run.sh:
                         BENCH_BASELINE), placed beside the installed one;
                         left out without --before-launcher
  launcher               the installed launcher
  launcher, busy tidy-up the installed launcher with a stale version
                         directory of STALE_FILES files to delete after the
                         launch

Times (all from the same system clock, 100 ns resolution):
  invoked          launch_timer takes it just before CreateProcessW
  created          creation of the started process (launcher or application)
  app created      creation of the application's process (probe: own handle)
  recorded         the application's first statement
  exited           the launcher's end
  start_time       the launcher's --start_time (ms), taken when its launch
                   sequence begins
Every run's record is checked: command line (options unchanged and in order,
then --start_time), working directory (the version directory), NODE_OPTIONS
(a single space through a launcher)."""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import time

EPOCH_1601_MS = 11644473600000
APP_OPTIONS = ["--from=bench", "--lang=en", "--silent-start"]
STALE_FILES = 1500


def ms(ticks):
    return int(ticks) / 10000.0


def read_pairs(text):
    values = {}
    for line in text.splitlines():
        line = line.rstrip("\r")
        if "=" in line:
            key, value = line.split("=", 1)
            values[key] = value
    return values


class Wine:
    def __init__(self, prefix):
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")

    def run(self, args, **kw):
        return subprocess.run(["wine"] + args, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, **kw)

    def unix_path(self, windows):
        return subprocess.run(["winepath", "-u", windows], env=self.env, check=True,
                              capture_output=True, text=True).stdout.strip()

    def folder(self, variable):
        out = self.run(["cmd", "/c", "echo", f"%{variable}%"]).stdout.strip()
        return out, self.unix_path(out)


def install(wine, bin_dir, programs, before_launcher):
    win_local, local = wine.folder("LOCALAPPDATA")
    root = os.path.join(local, "Qorvane3.0")
    win_root = win_local + "\\Qorvane3.0"
    shutil.rmtree(root, ignore_errors=True)
    wine.run([f"{bin_dir}/TavikInstaller.exe", "--command=quiet_install"], check=True)
    for needed in ("Qorvane3.0.exe", "app/Qorvane3.0.exe", "app/manifest.json", "tavik.ini"):
        if not os.path.exists(os.path.join(root, needed)):
            raise SystemExit(f"the quiet install left no {needed} in {root}")
    shutil.copyfile(f"{programs}/launch_probe.exe", os.path.join(root, "app", "Qorvane3.0.exe"))
    for bare in ("bare_launcher.exe", "bare_launcher_imports.exe"):
        shutil.copyfile(f"{programs}/{bare}", os.path.join(root, bare))
    if before_launcher:
        shutil.copyfile(before_launcher, os.path.join(root, BEFORE_LAUNCHER))
    return root, win_root


def make_stale_version_dir(root):
    """An older version directory as an update leaves it: the executable, its
    manifest and many small files, for the launcher's tidy-up to delete."""
    stale = os.path.join(root, "4.9.4")
    shutil.rmtree(stale, ignore_errors=True)
    shutil.copytree(os.path.join(root, "app"), stale)
    block = bytes(range(256)) * 32
    for i in range(STALE_FILES):
        folder = os.path.join(stale, "resources", f"part{i % 30:02d}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"chunk{i:04d}.bin"), "wb") as out:
            out.write(block)
    return stale


BEFORE_LAUNCHER = "launcher_before.exe"
BEFORE = "launcher before the change"
MODES = [
    ("application directly", "app\\Qorvane3.0.exe", False),
    ("bare launcher", "bare_launcher.exe", False),
    ("bare launcher, former launcher's libraries", "bare_launcher_imports.exe", False),
    (BEFORE, BEFORE_LAUNCHER, False),
    ("launcher", "Qorvane3.0.exe", False),
    ("launcher, busy tidy-up", "Qorvane3.0.exe", True),
]


def one_run(wine, programs, root, win_root, record_win, record_unix, mode):
    name, exe, busy = mode
    stale = make_stale_version_dir(root) if busy else None
    if os.path.exists(record_unix):
        os.remove(record_unix)
    exe_win = win_root + "\\" + exe
    args = [f"--bench_record={record_win}"] + APP_OPTIONS
    done = wine.run([f"{programs}/launch_timer.exe", record_win, exe_win] + args)
    if done.returncode != 0:
        raise SystemExit(f"{name}: no record from the application\n{done.stdout}{done.stderr}")
    timer = read_pairs(done.stdout)
    with open(record_unix, encoding="utf-8") as f:
        record = read_pairs(f.read())

    # What the application saw.
    app_exe = win_root + "\\app\\Qorvane3.0.exe"
    expected = f'"{app_exe}" ' + " ".join(args)
    command = record["command_line"]
    through_launcher = exe != "app\\Qorvane3.0.exe"
    start_time = None
    if through_launcher:
        head, sep, tail = command.rpartition(" --start_time=")
        if not sep or head != expected or not tail.isdigit():
            raise SystemExit(f"{name}: unexpected command line {command!r}")
        start_time = int(tail)
        if record["node_options"] != " ":
            raise SystemExit(f"{name}: NODE_OPTIONS is {record['node_options']!r}")
        if int(record["parent_created"]) != int(timer["created"]):
            raise SystemExit(f"{name}: the application's parent is not the launcher")
    elif command != expected:
        raise SystemExit(f"{name}: unexpected command line {command!r}")
    if record["cwd"].rstrip("\\").lower() != (win_root + "\\app").lower():
        raise SystemExit(f"{name}: working directory {record['cwd']!r}")
    if stale and os.path.exists(stale):
        raise SystemExit(f"{name}: the stale version directory was not removed")

    invoked = ms(timer["invoked"])
    created = ms(timer["created"])
    exited = ms(timer["exited"])
    app_created = ms(record["created"])
    recorded = ms(record["recorded"])
    row = {
        "whole": recorded - invoked,
        "app start": recorded - app_created,
    }
    if through_launcher:
        row["launcher share"] = app_created - created
        row["share %"] = 100.0 * (app_created - created) / (recorded - invoked)
        row["to start_time"] = (start_time + EPOCH_1601_MS) - created
        row["start_time to app"] = app_created - (start_time + EPOCH_1601_MS)
        row["after launch"] = exited - app_created
        row["end - record"] = exited - recorded
    return row


def summary(values):
    return statistics.median(values), min(values), max(values)


def machine():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    return f"{cpu}, {os.cpu_count()} cores, Linux {platform.release()}, {wine}"


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of the built suite programs")
    parser.add_argument("--programs", required=True, help="folder of the benchmark programs")
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--before-launcher", default="",
                        help="an earlier build of the launcher, for the comparison row")
    opts = parser.parse_args()
    os.makedirs(opts.work, exist_ok=True)
    modes = [m for m in MODES if m[0] != BEFORE or opts.before_launcher]

    wine = Wine(opts.prefix)
    root, win_root = install(wine, opts.bin, opts.programs, opts.before_launcher)
    record_win = "C:\\launch-bench\\record.txt"
    record_unix = os.path.join(opts.prefix, "drive_c", "launch-bench", "record.txt")
    os.makedirs(os.path.dirname(record_unix), exist_ok=True)

    # On Windows the desktop is always there. Wine starts its desktop process
    # for the first program that uses windows and ends it after the last one,
    # so without this the first program of every run would pay for it.
    holder = subprocess.Popen(["wine", f"{opts.programs}/launch_probe.exe", "--bench_hold"],
                              env=wine.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        load_before = load()
        # One unmeasured start of each: the first start of a program under
        # Wine also fills caches and, for the launcher, its log folder.
        for mode in modes:
            one_run(wine, opts.programs, root, win_root, record_win, record_unix, mode)
        rows = {mode[0]: [] for mode in modes}
        started = time.time()
        for r in range(opts.runs):
            order = modes[r % len(modes):] + modes[:r % len(modes)]
            for mode in order:
                rows[mode[0]].append(
                    one_run(wine, opts.programs, root, win_root, record_win, record_unix, mode))
        elapsed = time.time() - started
        load_after = load()
    finally:
        holder.terminate()
        holder.wait()

    def column(mode, key):
        return [row[key] for row in rows[mode]]

    lines = [
        f"Machine: {machine()}.",
        f"Load average (1, 5, 15 min): {load_before} before, {load_after} after "
        f"({elapsed:.0f} s of runs). {opts.runs} runs of each, in a rotating order; "
        f"times in ms.",
        "",
        "| started | whole: invoked to app's record | launcher share: launcher created "
        "to app created | share of whole % | app created to record | launcher end "
        "minus app's record |",
        "|---|---|---|---|---|---|",
    ]

    def cell(mode, key, digits=0):
        if key not in rows[mode][0]:
            return ""
        med, lo, hi = summary(column(mode, key))
        return f"{med:.{digits}f} ({lo:.{digits}f}-{hi:.{digits}f})"

    for mode in modes:
        name = mode[0]
        lines.append(f"| {name} | {cell(name, 'whole')} | {cell(name, 'launcher share')} | "
                     f"{cell(name, 'share %', 1)} | {cell(name, 'app start')} | "
                     f"{cell(name, 'end - record')} |")
    lines.append("")
    lines.append("Cells: median (min-max).")
    lines.append("")

    def median(mode, key):
        return statistics.median(column(mode, key))

    def fastest(mode, key):
        return min(column(mode, key))

    bare_libs = "bare launcher, former launcher's libraries"
    whole = median("launcher", "whole")
    direct = median("application directly", "whole")
    share = median("launcher", "launcher share")
    floor = median("bare launcher", "launcher share")
    floor_whole = median("bare launcher", "whole")
    libraries = median(bare_libs, "launcher share")
    own_pct = median("launcher", "share %")
    busy_later = sum(1 for v in column("launcher, busy tidy-up", "end - record") if v > 0)

    def verdict(value, limit):
        return f"{'met' if value <= limit else 'not met'} ({value:.0f} against at most {limit:.0f} ms)"

    lines += [
        f"- Through the launcher: {whole:.0f} ms median from invocation to the application's "
        f"record, against {direct:.0f} ms for the application started directly "
        f"(+{whole - direct:.0f} ms) and {floor_whole:.0f} ms through the bare launcher.",
        f"- Goal, launcher's share at most the bare launcher's + 20 ms (medians): "
        f"{verdict(share, floor + 20)}. Goal, whole at most the bare launcher's + 25 ms: "
        f"{verdict(whole, floor_whole + 25)}.",
        f"- Launcher's share (its process created to the application's process created): "
        f"{share:.0f} ms median, {own_pct:.1f} % of the whole (median of the runs). Of it, "
        f"{median('launcher', 'to start_time'):.0f} ms from its creation to its --start_time "
        f"(process start, load-time libraries, configuration, log, strings) and "
        f"{median('launcher', 'start_time to app'):.0f} ms from there to the application's "
        f"creation (version directory, network check, process creation).",
    ]
    if BEFORE in rows:
        lines += [
            f"- Before the change: share {median(BEFORE, 'launcher share'):.0f} ms "
            f"({median(BEFORE, 'to start_time'):.0f} to its --start_time, "
            f"{median(BEFORE, 'start_time to app'):.0f} from there), whole "
            f"{median(BEFORE, 'whole'):.0f} ms; fastest share "
            f"{fastest(BEFORE, 'launcher share'):.0f} ms against "
            f"{fastest('launcher', 'launcher share'):.0f} ms now.",
        ]
    lines += [
        f"- The bare launcher's share is {floor:.0f} ms (any launcher process); importing the "
        f"system libraries the launcher imported before the change, {libraries:.0f} ms "
        f"(+{libraries - floor:.0f} ms for loading them under Wine).",
        f"- Tidy-up: the launcher ends {median('launcher', 'after launch'):.0f} ms after "
        f"creating the application (median; {median('launcher, busy tidy-up', 'after launch'):.0f}"
        f" ms when it deletes a stale version directory of {STALE_FILES} files, and then it "
        f"ended after the application's record in {busy_later} of {opts.runs} runs). The "
        f"application's creation-to-record time: {cell('launcher', 'app start')} ms through "
        f"the launcher, {cell('launcher, busy tidy-up', 'app start')} ms with the busy tidy-up, "
        f"{cell('application directly', 'app start')} ms started directly.",
    ]
    text = "\n".join(lines) + "\n"
    print(text)
    with open(os.path.join(opts.work, "results.md"), "w") as out:
        out.write(text)


if __name__ == "__main__":
    main()
