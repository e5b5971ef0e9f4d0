#!/usr/bin/env python3
"""Holds the code's includes against the README's folder table.

The README's "Layout of the code" table names, for each folder of core/ and
installer/, the folders its code may include. This reads every include of the
production code in those folders (tests are left out: they may reach
anything they test), finds the folder each one names, and fails on an include
the table does not allow. It also fails where the allowed includes themselves
form a loop, so that the folders stay stacked: a lower folder never includes a
higher one.

usage: check-layout.py [REPO]   (the repository this script lives in by default)
"""
import os
import re
import sys

TABLE_HEADING = "### Layout of the code"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Where an include's path is looked up, in the order the builds look.
INCLUDE_ROOTS = ["core", "installer", "installer/ui", "toolkit"]


def read_table(readme):
    """{folder: set of folders it may include}, from the README's table."""
    text = open(readme, encoding="utf-8").read()
    start = text.find(TABLE_HEADING)
    if start < 0:
        sys.exit(f"check-layout: no '{TABLE_HEADING}' section in {readme}")
    allowed = {}
    for line in text[start:].splitlines()[1:]:
        if line.startswith("#"):
            break
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`").rstrip("/")
        allowed[folder] = {f.rstrip("/") for f in re.findall(r"`([^`]+)`", cells[2])}
    if not allowed:
        sys.exit(f"check-layout: the table under '{TABLE_HEADING}' is empty")
    return allowed


def folder_of(path, folders):
    """The deepest folder of the table that holds path, or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and os.path.dirname(path) == folder:
            best = folder
    return best


def resolve(repo, including, name):
    """The repository path an include names, or None for a system or outside header."""
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(root, name) for root in INCLUDE_ROOTS]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(repo, candidate)):
            return candidate
    return None


def find_loop(allowed):
    """One loop among the allowed includes, as a list of folders, or None."""
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for target in sorted(allowed.get(folder, ())):
            if state.get(target) == "open":
                return trail[trail.index(target):] + [target]
            if target not in state:
                loop = visit(target, trail + [target])
                if loop:
                    return loop
        state[folder] = "done"
        return None

    for folder in sorted(allowed):
        if folder not in state:
            loop = visit(folder, [folder])
            if loop:
                return loop
    return None


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    allowed = read_table(os.path.join(repo, "README.md"))
    faults = []
    for folder in allowed:
        unknown = allowed[folder] - set(allowed)
        if unknown:
            faults.append(f"{folder}: may include folders the table does not list: {sorted(unknown)}")
        full = os.path.join(repo, folder)
        if not os.path.isdir(full):
            faults.append(f"{folder}: listed in the table but not in the tree")
            continue
        for name in sorted(os.listdir(full)):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.join(folder, name)
            source = open(os.path.join(repo, path), encoding="utf-8").read()
            for included in INCLUDE.findall(source):
                target = resolve(repo, path, included)
                if target is None:
                    continue
                target_folder = folder_of(target, allowed)
                if target_folder is None or target_folder == folder:
                    continue
                if target_folder not in allowed[folder]:
                    faults.append(f'{path}: includes "{included}" ({target_folder}), '
                                  f"which {folder}/ may not include")
    # Code in a folder of core/ or installer/ the table does not name.
    for top in ("core", "installer"):
        for dirpath, dirnames, filenames in os.walk(os.path.join(repo, top)):
            rel = os.path.relpath(dirpath, repo)
            dirnames[:] = [d for d in dirnames if d not in ("tests", "resources", "docs")]
            if rel not in allowed and any(f.endswith((".h", ".cpp")) for f in filenames):
                faults.append(f"{rel}: holds code but is not in the table")
    loop = find_loop(allowed)
    if loop:
        faults.append("the table's folders include each other in a loop: " + " -> ".join(loop))
    for fault in faults:
        print("check-layout:", fault)
    if faults:
        return 1
    print(f"check-layout: {len(allowed)} folders, every include as the table allows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
