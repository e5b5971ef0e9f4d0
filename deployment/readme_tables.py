"""The README's command-line and exit-code tables as data.

The README is where a person reads which command lines the programs take and
what their exit codes mean; the usage text, the winget manifests and the
deployment section are made from the same two tables, so that they never
disagree with it.
"""

import re
from dataclasses import dataclass, field

COMMAND_LINES_HEADING = "### Command lines"
EXIT_CODES_HEADING = "### Exit codes"

INSTALLER = "installer"
UNINSTALLER = "uninstaller"


class ReadmeError(Exception):
    """The README does not have a table in the form this module reads."""


@dataclass
class CommandLine:
    program: str
    command_line: str  # markdown removed
    description: str


@dataclass
class ExitCodeRow:
    program: str
    run: str  # what the first cell says about the run, markdown removed
    code_text: str  # the code cell as written, markdown removed
    codes: list = field(default_factory=list)  # every number the cell names
    meaning: str = ""


def plain(cell):
    """A table cell without its markdown: code spans, emphasis, escapes."""
    text = cell.replace("\\|", "|").replace("\\\\", "\\")
    text = text.replace("`", "")
    text = re.sub(r"\*([^*]+)\*", r"\1", text)
    return text.strip()


def _split_row(line):
    cells = re.split(r"(?<!\\)\|", line.strip())
    if len(cells) < 3 or cells[0].strip() or cells[-1].strip():
        raise ReadmeError("not a table row: " + line)
    return [c.strip() for c in cells[1:-1]]


def section_lines(readme, heading):
    """The lines after heading up to the next heading of the same or a higher level."""
    lines = readme.splitlines()
    try:
        start = lines.index(heading)
    except ValueError:
        raise ReadmeError("the README has no section " + heading) from None
    level = len(heading) - len(heading.lstrip("#"))
    body = []
    for line in lines[start + 1:]:
        hashes = len(line) - len(line.lstrip("#"))
        if 0 < hashes <= level and line[hashes:hashes + 1] == " ":
            break
        body.append(line)
    return body


def first_table(lines, columns, heading):
    """The rows of the first table in lines, each as its columns' cells."""
    rows = []
    in_table = False
    for line in lines:
        if line.startswith("|"):
            in_table = True
            rows.append(_split_row(line))
        elif in_table:
            break
    if len(rows) < 3 or not all(set(c) <= set("-: ") for c in rows[1]):
        raise ReadmeError("no table under " + heading)
    for row in rows:
        if len(row) != columns:
            raise ReadmeError("a row under %s has %d cells, not %d: %s"
                              % (heading, len(row), columns, " | ".join(row)))
    return rows[2:]


def _program_of(cell, previous):
    text = plain(cell)
    if not text:
        if previous is None:
            raise ReadmeError("the first row names no program")
        return previous, None
    return (UNINSTALLER if text.startswith(UNINSTALLER) else INSTALLER), text


def parse_codes(text):
    """The numbers a code cell names: "1, 2, 3", "22 … 28", "31 … 37 / 41 … 47"."""
    codes = []
    for part in re.split(r"[,/]", text):
        bounds = re.fullmatch(r"\s*(\d+)\s*(?:…|\.\.\.)\s*(\d+)\s*", part)
        single = re.fullmatch(r"\s*(\d+)\s*", part)
        if bounds:
            low, high = int(bounds.group(1)), int(bounds.group(2))
            if low > high:
                raise ReadmeError("a code range runs backwards: " + text)
            codes.extend(range(low, high + 1))
        elif single:
            codes.append(int(single.group(1)))
        else:
            return []  # words, such as "any code here": no fixed number
    return codes


def command_lines(readme):
    rows = first_table(section_lines(readme, COMMAND_LINES_HEADING), 3, COMMAND_LINES_HEADING)
    result = []
    program = None
    for cells in rows:
        program, _ = _program_of(cells[0], program)
        result.append(CommandLine(program, plain(cells[1]), plain(cells[2])))
    return result


def exit_codes(readme):
    rows = first_table(section_lines(readme, EXIT_CODES_HEADING), 3, EXIT_CODES_HEADING)
    result = []
    program = None
    run = ""
    for cells in rows:
        program, label = _program_of(cells[0], program)
        if label is not None:
            run = label
        code_text = plain(cells[1])
        result.append(ExitCodeRow(program, run, code_text, parse_codes(code_text),
                                  plain(cells[2])))
    return result


def commands_of(lines):
    """The values of --command=... that the command lines name, in order."""
    names = []
    for line in lines:
        for name in re.findall(r"--command=([A-Za-z_]+)", line.command_line):
            if name not in names:
                names.append(name)
    return names


def read(path):
    with open(path, encoding="utf-8") as readme:
        return readme.read()
