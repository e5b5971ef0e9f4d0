#!/usr/bin/env bash
# Fails when a program imports a DLL that is not part of Windows itself.
#   check-imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
# Windows' own libraries the programs may use (lower case).
allowed=' advapi32.dll comctl32.dll comdlg32.dll crypt32.dll gdi32.dll gdiplus.dll kernel32.dll
  msimg32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll propsys.dll shcore.dll shell32.dll
  shlwapi.dll user32.dll uxtheme.dll version.dll windowscodecs.dll wintrust.dll ws2_32.dll
  userenv.dll wtsapi32.dll psapi.dll dwmapi.dll imm32.dll oleacc.dll '
allowed=" $(echo $allowed) "
status=0
for program in "$@"; do
  while read -r dll; do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    if [[ "$allowed" != *" $lower "* ]]; then
      echo "$(basename "$program") imports $dll, which is not a Windows DLL"
      status=1
    fi
  done < <("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p')
done
[ $status -eq 0 ] && echo "only Windows DLLs imported by: $(for p in "$@"; do basename "$p"; done | tr '\n' ' ')"
exit $status
