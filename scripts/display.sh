#!/usr/bin/env bash
# Functions that give the test run an X display for Wine's windows. Source this file.
#
#   tavik_display_ready   keep a working $DISPLAY, or start a private Xvfb
#                         server (first free display number) and export DISPLAY
#   tavik_display_stop    stop the server that tavik_display_ready started, if any

tavik_display_ready() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local numberfile number waited=0
  numberfile=$(mktemp)
  # -displayfd picks a free display number and writes it once the server
  # accepts connections.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numberfile" \
    </dev/null >/dev/null 2>&1 &
  TAVIK_XVFB_PID=$!
  while [ ! -s "$numberfile" ] && [ $waited -lt 100 ]; do
    if ! kill -0 "$TAVIK_XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  number=$(tr -dc '0-9' <"$numberfile")
  rm -f "$numberfile"
  if [ -z "$number" ]; then
    echo "display: Xvfb did not start" >&2
    tavik_display_stop
    return 1
  fi
  export DISPLAY=":$number"
}

tavik_display_stop() {
  if [ -n "${TAVIK_XVFB_PID:-}" ]; then
    kill "$TAVIK_XVFB_PID" 2>/dev/null || true
    wait "$TAVIK_XVFB_PID" 2>/dev/null || true
    unset TAVIK_XVFB_PID
  fi
}
