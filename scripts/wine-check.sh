#!/usr/bin/env bash
# Functions for the shell tests that check a product in a fresh Wine prefix
# of their own, as an administrator's commands see it. Source this file.
#
#   tavik_check_prefix WORK   remove WORK, make it again with a new prefix in
#                             WORK/wineprefix (ended when the test exits) and
#                             export WINEPREFIX; `wine` then runs Wine's own
#                             programs (reg, msiexec) as 64-bit programs
#   check DESCRIPTION EXPECTED ACTUAL
#                             print "ok: ..." or "FAILED: ...", counting the
#                             failures in $failures
#   reg_value KEY VALUE       the data of VALUE (/ve: the default value) of
#                             KEY, or "(none)"
#   key_exists KEY            yes or no

. "$(dirname "${BASH_SOURCE[0]}")/wine-prefix.sh"

tavik_check_prefix() {
  local work=$1
  prefix="$work/wineprefix"
  tavik_wine_stop "$prefix"
  rm -rf "$work" "$prefix.lock"
  mkdir -p "$work"
  trap 'tavik_wine_stop "$prefix"' EXIT
  tavik_wine_prefix_ready "$prefix"
  export WINEPREFIX=$prefix WINEDEBUG=-all
}

wine() { tavik_wine64 "$@"; }

failures=0
check() {
  if [ "$2" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

reg_value() {
  local out
  if [ "$2" = "/ve" ]; then
    out=$(wine reg query "$1" /ve </dev/null 2>/dev/null)
  else
    out=$(wine reg query "$1" /v "$2" </dev/null 2>/dev/null)
  fi
  out=$(printf '%s' "$out" | tr -d '\r' | sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n 1)
  echo "${out:-(none)}"
}

key_exists() { wine reg query "$1" </dev/null >/dev/null 2>&1 && echo yes || echo no; }
