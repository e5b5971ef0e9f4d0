#!/usr/bin/env bash
# Functions for the private Wine prefix the suite runs in. Source this file.
#
#   tavik_wine_prefix_ready PREFIX   create the prefix once (Windows 10, CJK font
#                                    substitute) and make sure its server and
#                                    services run, detached from our output
#   tavik_wine_stop PREFIX           end the prefix's server and its processes
#
# Wine's background processes inherit the standard streams of whatever starts
# them; they are always started here with all three on /dev/null, so a test
# runner reading a test's output never waits for them.

# Whether the prefix's server is up: Wine keeps its socket in a folder named
# after the prefix's device and inode numbers.
tavik_wine_server_running() {
  local prefix=$1 dev ino
  [ -f "$prefix/.tavik-ready" ] || return 1
  read -r dev ino < <(stat -c '%d %i' "$prefix") || return 1
  [ -S "/tmp/.wine-$(id -u)/server-$(printf '%x' "$dev")-$(printf '%x' "$ino")/socket" ]
}

tavik_wine_prefix_ready() {
  local prefix=$1
  mkdir -p "$prefix"
  prefix=$(cd "$prefix" && pwd)
  tavik_wine_server_running "$prefix" && return 0
  (
    export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    exec 9>"$prefix.lock"
    flock 9
    if [ ! -f "$prefix/.tavik-ready" ]; then
      wineboot --init </dev/null >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null >/dev/null 2>&1
      wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
        /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f </dev/null >/dev/null 2>&1
      wineserver -w </dev/null >/dev/null 2>&1
      touch "$prefix/.tavik-ready"
    fi
    # A persistent server plus one finished program leaves the services running.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit </dev/null >/dev/null 2>&1
  )
}

tavik_wine_stop() {
  WINEPREFIX=$1 wineserver -k </dev/null >/dev/null 2>&1 || true
}
