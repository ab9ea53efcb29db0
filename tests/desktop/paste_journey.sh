#!/usr/bin/env bash
# Copy and paste with another program on an X desktop, keys sent through the
# X server (XTest, by xdotool) and xclip as the other program: the photo's
# name pasted with Ctrl+V into the open dialog's name box, then a picture
# pasted with Ctrl+V straight into the editor. Each saved picture must equal
# what a batch run makes of the same photo. Run it on a desktop of its own:
# on_desktop.sh paste_journey.sh ...
# Usage: paste_journey.sh VELKARO PHOTO
set -uo pipefail
velkaro=$1
photo=$2

work=$(mktemp -d -t velkaro-paste.XXXXXX)
trap 'rm -rf "$work"' EXIT
journey=paste-journey
source "$(dirname "${BASH_SOURCE[0]}")/desktop_steps.sh"
cd "$work"

command -v xclip >/dev/null || fail "xclip is not installed (scripts/deps.sh test installs it)"

# Saves the editor's picture through the save dialog under a typed name.
save_as() {
  click "$editor" 150 321  # 保存图片
  dialog=$(window '^另存为$' 486x325) || fail "the save dialog did not open"
  xdotool type --delay 10 "$1"
  xdotool key Return
  gone "$dialog" '^另存为$' || fail "the save dialog did not close"
  # The file is written once the dialog has gone.
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "nothing was saved as $1"
}

same_as_batch() {
  "$velkaro" --headless --photo "$2" --out "batch-$1" >/dev/null 2>&1 || fail "the batch run of $2 failed"
  differing=$(compare -metric AE "$1" "batch-$1" null: 2>&1)
  [ "$differing" = 0 ] || fail "$1 differs from the batch run's picture in $differing pixels"
}

VELKARO_BACKEND=x11 "$velkaro" >out.txt 2>err.txt &
program=$!
start=$(window '^Velkaro$' 253x127) || fail "the start window did not open"
click "$start" 76 86  # 加载工具
editor=$(window '^Velkaro$' 226x388) || fail "the editor did not open"

# Another program copies the photo's name; it is pasted into the open
# dialog's name box.
printf '%s' "$photo" | xclip -selection clipboard -i
click "$editor" 70 321  # 更改图片
dialog=$(window '^打开$' 486x325) || fail "the open dialog did not open"
xdotool key ctrl+v
sleep 0.3
xdotool key Return
gone "$dialog" '^打开$' || fail "the open dialog did not close with the pasted name"
save_as named.png
same_as_batch named.png "$photo"

# Another program copies a picture; Ctrl+V in the editor makes it the photo.
convert "$photo" -negate pasted.png || fail "convert could not make the picture to paste"
xclip -selection clipboard -t image/png -i pasted.png
xdotool windowactivate --sync "$editor" 2>/dev/null
click "$editor" 110 20  # the caption: the editor has the keyboard
xdotool key ctrl+v
sleep 0.5
save_as pasted-result.png
same_as_batch pasted-result.png pasted.png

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
echo "paste journey: passed"
