#!/usr/bin/env bash
# Functions for the private Wine prefix the suite runs in. Source this file.
#
#   tavik_wine_prefix_ready PREFIX [plain]
#                                    create the prefix once (Windows 10, CJK font
#                                    substitute unless "plain", unmanaged windows,
#                                    no Unix menu entries for its shortcuts)
#                                    and make sure its server and services run,
#                                    detached from our output
#   tavik_wine_stop PREFIX           end the prefix's server and its processes
#   tavik_wine64 ARGS...             wine, but Wine's own programs (reg, cmd,
#                                    msiexec) start as 64-bit programs
#
# Wine's background processes inherit the standard streams of whatever starts
# them; they are always started here with all three on /dev/null, so a test
# runner reading a test's output never waits for them.

# Whether a server for the prefix is up (its environment names the prefix).
tavik_wine_server_running() {
  local prefix=$1 pid
  [ -f "$prefix/.tavik-ready" ] || return 1
  for pid in $(pgrep -f wineserver 2>/dev/null); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
      return 0
    fi
  done
  return 1
}

# Wine links the user's Desktop, Documents and similar folders to the Unix
# home folder; the suite's programs write shortcuts there, so each prefix gets
# folders of its own instead.
tavik_wine_sandbox_user_folders() {
  local prefix=$1 link
  for link in "$prefix"/drive_c/users/*/{Desktop,Documents,Downloads,Music,Pictures,Videos}; do
    if [ -L "$link" ]; then
      rm -f "$link" && mkdir -p "$link"
    fi
  done
}

tavik_wine_prefix_ready() {
  local prefix=$1 plain=${2:-}
  mkdir -p "$prefix"
  prefix=$(cd "$prefix" && pwd)
  tavik_wine_server_running "$prefix" && return 0
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    exec 9>"$prefix.lock"
    flock 9
    tavik_wine_server_running "$prefix" && exit 0
    if [ ! -f "$prefix/.tavik-ready" ]; then
      # A wineboot that ends early (seen once on a loaded machine, with two
      # prefixes being made at once) leaves a prefix without its system
      # libraries, where every program then fails to load kernel32.dll:
      # such a start is made again.
      local attempt
      for attempt in 1 2 3; do
        wineboot --init </dev/null >/dev/null 2>&1 9>&-
        wineserver -w </dev/null >/dev/null 2>&1 9>&-
        [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ] && break
        wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
      done
      wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null >/dev/null 2>&1 9>&-
      # A plain prefix keeps Wine's own fonts: the skin's face is missing there.
      # The machine's software branch has a view for each bitness (one view
      # only in a 32-bit prefix): the substitute goes into both.
      if [ "$plain" != plain ]; then
        local view
        for view in 32 64; do
          wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
            /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /reg:$view /f </dev/null >/dev/null 2>&1 9>&-
        done
      fi
      wineserver -w </dev/null >/dev/null 2>&1 9>&-
      touch "$prefix/.tavik-ready"
    fi
    tavik_wine_sandbox_user_folders "$prefix"
    # Windows stay unmanaged: the test display has no window manager, and a
    # managed window waits for one (seconds) each time it is hidden or destroyed.
    if [ ! -f "$prefix/.tavik-unmanaged" ]; then
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
      wineserver -w </dev/null >/dev/null 2>&1 9>&-
      touch "$prefix/.tavik-unmanaged"
    fi
    # Wine's menu builder turns every shortcut a program makes into a Unix
    # desktop entry with icons under the home folder, outside the prefix, and
    # reads the shortcut's icon file while a later install may be replacing it:
    # it is switched off.
    if [ ! -f "$prefix/.tavik-no-menus" ]; then
      wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /d '' /f \
        </dev/null >/dev/null 2>&1 9>&-
      wineserver -w </dev/null >/dev/null 2>&1 9>&-
      touch "$prefix/.tavik-no-menus"
    fi
    # A persistent server plus one finished program leaves the services running.
    wineserver -p </dev/null >/dev/null 2>&1 9>&- || true
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
  )
}

tavik_wine_stop() {
  WINEPREFIX=$1 wineserver -k </dev/null >/dev/null 2>&1 9>&- || true
}

# With the 32-bit Wine installed, "wine" starts Wine's own programs as 32-bit
# programs, which see the registry's 32-bit view and the 32-bit system folder;
# an administrator's tools on 64-bit Windows are 64-bit ones.
tavik_wine64() {
  local loader=/usr/lib/wine/wine64
  if [ -x "$loader" ]; then
    WINELOADER=$loader "$loader" "$@"
  else
    wine "$@"
  fi
}
