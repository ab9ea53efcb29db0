#!/usr/bin/env bash
# A user's journey through the program's real windows on an X desktop, with
# pointer and key events sent through the X server (XTest, by xdotool): the
# load button, a style chosen with the mouse, the open dialog with a typed
# file name, the save dialog with a typed name, and the caption's close
# button; then once more, closed with Alt+F4. The saved picture must equal what a batch run makes of the same
# photo and style, and the program must end with status 0 and print nothing
# on stderr. Run it on a desktop of its own: on_desktop.sh journey.sh ...
# Usage: journey.sh VELKARO PHOTO
set -uo pipefail
velkaro=$1
photo=$2
style=3

work=$(mktemp -d -t velkaro-journey.XXXXXX)
trap 'rm -rf "$work"' EXIT
journey=journey
source "$(dirname "${BASH_SOURCE[0]}")/desktop_steps.sh"
cd "$work"

VELKARO_BACKEND=x11 "$velkaro" >out.txt 2>err.txt &
program=$!

start=$(window '^Velkaro$' 253x127) || fail "the start window did not open"
click "$start" 76 86  # 加载工具
editor=$(window '^Velkaro$' 226x388) || fail "the editor did not open"
gone "$start" '^Velkaro$' || fail "the start window stayed open"

click "$editor" 111 356  # the style list drops down
list=$(window '' 143x92) || fail "the style list did not drop down"
click "$list" 70 $((1 + style * 15 + 7))
gone "$list" '' || fail "the style list stayed open"

click "$editor" 70 321  # 更改图片
dialog=$(window '^打开$' 486x325) || fail "the open dialog did not open"
xdotool type --delay 10 "$photo"
xdotool key Return
gone "$dialog" '^打开$' || fail "the open dialog did not close"

click "$editor" 150 321  # 保存图片
dialog=$(window '^另存为$' 486x325) || fail "the save dialog did not open"
xdotool type --delay 10 saved.png
xdotool key Return
gone "$dialog" '^另存为$' || fail "the save dialog did not close"

click "$editor" 206 9  # the caption's close button
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "the program did not end when its window was closed"
wait "$program"
status=$?
program=

[ "$status" = 0 ] || fail "the program ended with status $status; stderr: $(cat err.txt)"
[ -s err.txt ] && fail "the program printed on stderr: $(cat err.txt)"
[ "$(identify -format '%m %w %h' saved.png 2>/dev/null)" = "PNG 160 248" ] ||
  fail "saved.png is not a 160 x 248 PNG: $(identify saved.png 2>&1)"

"$velkaro" --headless --photo "$photo" --style "$style" --out batch.png >/dev/null 2>&1 ||
  fail "the batch run of the same photo and style failed"
differing=$(compare -metric AE saved.png batch.png null: 2>&1)
[ "$differing" = 0 ] || fail "the saved picture differs from the batch run's in $differing pixels"

# Closing from the desktop: Alt+F4 on the editor ends the program as well.
VELKARO_BACKEND=x11 "$velkaro" >out.txt 2>err.txt &
program=$!
start=$(window '^Velkaro$' 253x127) || fail "the start window did not open again"
click "$start" 76 86
editor=$(window '^Velkaro$' 226x388) || fail "the editor did not open again"
xdotool windowactivate --sync "$editor" 2>/dev/null
xdotool key alt+F4
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$program"
status=$?
program=
[ "$status" = 0 ] || fail "after Alt+F4 the program ended with status $status; stderr: $(cat err.txt)"
[ -s err.txt ] && fail "after Alt+F4 the program printed on stderr: $(cat err.txt)"
echo "journey: saved a 160 x 248 PNG equal to the batch run's; Alt+F4 ends the program; status 0 both times"
