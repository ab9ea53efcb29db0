# Steps the desktop journeys share, sourced by them: a failure that saves the
# screen, waiting for a window to come and to go, a click inside a window.
# The journey sets $journey (its name in messages and files), $work (its
# folder) and, once the program runs, $program (its pid).

fail() {
  echo "$journey: $*" >&2
  import -window root "$work/../velkaro-$journey-failure.png" 2>/dev/null &&
    echo "$journey: the screen is in $(dirname "$work")/velkaro-$journey-failure.png" >&2
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null
  exit 1
}

# Waits up to ten seconds for a shown window whose title matches and whose
# size is as given; prints its id.
window() {
  local title=$1 size=$2 id
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --name "$title" 2>/dev/null); do
      if [ "$(xdotool getwindowgeometry "$id" | awk '/Geometry/ {print $2}')" = "$size" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

gone() {
  for _ in $(seq 100); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xdotool getwindowgeometry "$1" >/dev/null 2>&1 || return 0
    [ -z "$(xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -x "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# Clicks at x, y inside a window.
click() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3))
  sleep 0.15
  xdotool click 1
  sleep 0.2
}
