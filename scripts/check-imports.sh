#!/usr/bin/env bash
# Fails when a program imports at load time a DLL that Windows might take from
# the program's own folder: anything but its KnownDLLs. Load-time imports are
# resolved before the program's entry can restrict the library search, so a
# planted copy beside the program (in Downloads, in TEMP) would run. Other
# system libraries are delay-loaded or loaded by the program itself.
#   check-imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
# Windows 10's KnownDLLs (lower case), and ntdll, which every process has
# mapped before its imports are resolved. gdiplus and shcore are left out:
# older Windows does not list them.
known=' advapi32.dll clbcatq.dll combase.dll comdlg32.dll coml2.dll difxapi.dll gdi32.dll
  imagehlp.dll imm32.dll kernel32.dll msctf.dll msvcrt.dll normaliz.dll nsi.dll ole32.dll
  oleaut32.dll psapi.dll rpcrt4.dll sechost.dll setupapi.dll shell32.dll shlwapi.dll user32.dll
  wldap32.dll ws2_32.dll ntdll.dll '
known=" $(echo $known) "
status=0
for program in "$@"; do
  table=$("$objdump" -p "$program")
  imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$table")
  if [ -z "$imports" ]; then
    echo "$(basename "$program"): no import table read"
    status=1
    continue
  fi
  while read -r dll; do
    lower=$(tr 'A-Z' 'a-z' <<<"$dll")
    if [[ "$known" != *" $lower "* ]]; then
      echo "$(basename "$program") imports $dll at load time, which is not a KnownDLL"
      status=1
    fi
  done <<<"$imports"
done
[ $status -eq 0 ] && echo "only KnownDLLs imported at load time by: $(for p in "$@"; do basename "$p"; done | tr '\n' ' ')"
exit $status
