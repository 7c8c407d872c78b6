#!/usr/bin/env bash
# Runs a test program on a real X display of its own: an Xvfb server with
# the openbox window manager, the Qt programs on the xcb platform.
#
#   scripts/run-on-x.sh PROGRAM [ARGUMENTS...]
#
# When no X server can be started here it exits 77 (a skipped test), or 1
# under CI (scripts/needed-tool.sh).
set -uo pipefail

source "$(dirname "$0")/needed-tool.sh"
command -v Xvfb >/dev/null 2>&1 || missing "no Xvfb (xvfb)"
command -v openbox >/dev/null 2>&1 || missing "no openbox (openbox)"
command -v xprop >/dev/null 2>&1 || missing "no xprop (x11-utils)"

work=$(mktemp -d) || missing "no temporary directory"
server=
manager=
cleanup() {
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null
  [[ -n "$server" ]] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
exec 3>&-
display=$(head -n1 "$work/display" 2>/dev/null)
[[ -n "$display" ]] || { cat "$work/server.log" >&2; missing "Xvfb did not start"; }
export DISPLAY=":$display"

export HOME="$work"  # openbox's settings and caches
openbox --sm-disable >"$work/manager.log" 2>&1 &
manager=$!
# The window manager is up once it owns the screen's selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || {
  cat "$work/manager.log" >&2
  missing "openbox did not start"
}

export QT_QPA_PLATFORM=xcb
"$@"
