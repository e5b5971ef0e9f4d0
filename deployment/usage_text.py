"""Writes a program's usage text, made from the README's command-line and exit
code tables, as a C++ header that defines kUsageText.

    usage_text.py <README.md> <installer|uninstaller> <output header>
"""

import sys

import readme_tables

INDENT = "  "


def usage_text(readme, program):
    lines = ["Command lines:"]
    for line in readme_tables.command_lines(readme):
        if line.program != program:
            continue
        lines.append(INDENT + line.command_line)
        lines.append(INDENT * 3 + line.description)
    lines.append(INDENT + "/?, -h, --help")
    lines.append(INDENT * 3 + "shows this text")
    lines.append("")
    lines.append("Exit codes:")
    run = None
    for row in readme_tables.exit_codes(readme):
        if row.program != program:
            continue
        if row.run != run:
            run = row.run
            lines.append(INDENT + run + ":")
        lines.append(INDENT * 2 + row.code_text + "  " + row.meaning)
    return "\n".join(lines) + "\n"


def wide_literal(text):
    """text as the body of a C++ wide string literal, ASCII only."""
    out = []
    for char in text:
        if char == "\\":
            out.append("\\\\")
        elif char == '"':
            out.append('\\"')
        elif char == "\n":
            out.append('\\n"\n    L"')
        elif " " <= char <= "~":
            out.append(char)
        else:
            out.append("\\x%04X" % ord(char) + '" L"')
    return "".join(out)


def header(text, program):
    return ("// Written by deployment/usage_text.py from README.md: the %s's usage text.\n"
            "#pragma once\n\n"
            "constexpr wchar_t kUsageText[] =\n    L\"%s\";\n" % (program, wide_literal(text)))


def main(argv):
    if len(argv) != 4 or argv[2] not in (readme_tables.INSTALLER, readme_tables.UNINSTALLER):
        sys.stderr.write(__doc__)
        return 2
    try:
        text = usage_text(readme_tables.read(argv[1]), argv[2])
    except readme_tables.ReadmeError as error:
        sys.stderr.write("usage_text.py: %s\n" % error)
        return 1
    content = header(text, argv[2])
    try:
        with open(argv[3], encoding="utf-8") as existing:
            if existing.read() == content:
                return 0  # unchanged: nothing that includes it rebuilds
    except OSError:
        pass
    with open(argv[3], "w", encoding="utf-8") as output:
        output.write(content)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
