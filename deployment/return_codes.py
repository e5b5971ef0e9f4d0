"""What deployment engines make of the programs' exit codes.

winget reads an ExpectedReturnCodes response per code; Intune and
Configuration Manager sort codes into success, soft reboot, hard reboot,
retry and failure. The codes and their meanings come from the README's exit
code table; this module only adds how each engine should treat them.
"""

from dataclasses import dataclass

import readme_tables

# The install the engines run: the per-user quiet install.
DEPLOYED_COMMAND = "quiet_install"

# Codes whose meaning an engine knows by its own name; every other failure is
# one the release engineer's support has to look at.
_KNOWN = {
    # Another install of the product is running: the engines try again later.
    1618: ("installInProgress", "Retry", "Fast Retry"),
    # The target drive has not enough free space.
    19: ("diskFull", "Failed", "Failure"),
    # The install folder is not the product's own (only a given folder can be).
    14: ("invalidParameter", "Failed", "Failure"),
}
_FAILURE = ("contactSupport", "Failed", "Failure")


@dataclass
class EngineCode:
    code: int
    meaning: str
    winget: str  # ExpectedReturnCodes' ReturnResponse; "" for success
    intune: str
    config_manager: str


def applies_to_deployed_install(row, other_commands):
    """Whether an installer row can be the result of the deployed install:
    rows of other commands (pack, msi_install, ...) are left out."""
    words = row.run.replace(",", " ").replace("/", " ").split()
    return not any(command in words for command in other_commands)


def program_codes(readme, program):
    """Every (code, meaning) of program's run that engines start, in table order."""
    lines = readme_tables.command_lines(readme)
    others = [c for c in readme_tables.commands_of(lines) if c != DEPLOYED_COMMAND]
    result = []
    for row in readme_tables.exit_codes(readme):
        if row.program != program:
            continue
        if program == readme_tables.INSTALLER and not applies_to_deployed_install(row, others):
            continue
        for code in row.codes:
            if code not in [c for c, _ in result]:
                result.append((code, row.meaning))
    return result


def engine_codes(readme, program):
    codes = []
    for code, meaning in program_codes(readme, program):
        if code == 0:
            codes.append(EngineCode(0, meaning, "", "Success", "Success"))
        else:
            winget, intune, config_manager = _KNOWN.get(code, _FAILURE)
            codes.append(EngineCode(code, meaning, winget, intune, config_manager))
    return codes


def known_codes():
    return sorted(_KNOWN)
