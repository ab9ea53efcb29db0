#!/usr/bin/env bash
# Runs a command on a desktop of its own: a fresh Xvfb with a window manager
# (openbox), as a user's session has. DISPLAY is set for the command; the
# server and the window manager go when it ends. Exit status: the command's.
# Usage: on_desktop.sh COMMAND [ARGS...]
set -uo pipefail

for _ in $(seq 50); do
  n=$(( 300 + RANDOM % 600 ))
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
display=:$n
log=$(mktemp -t velkaro-desktop.XXXXXX)
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -f "$log"
}
trap cleanup EXIT

for _ in $(seq 100); do
  [ -e "/tmp/.X11-unix/X$n" ] && break
  sleep 0.05
done
export DISPLAY=$display
openbox --sm-disable >>"$log" 2>&1 &
wm_pid=$!
# The window manager is ready when it has claimed the screen's WM selection.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
