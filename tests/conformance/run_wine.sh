#!/usr/bin/env bash
# Runs each conformance program on Wine, one after another in one desktop
# session, its log to OUT/NAME.wine.log (Wine's own words to NAME.wine.err).
# Usage: run_wine.sh OUT PROGRAM.exe...
set -uo pipefail
out=${1:?usage: run_wine.sh OUT PROGRAM.exe...}
shift
mkdir -p "$out"
status=0
for exe in "$@"; do
  name=$(basename "$exe" .exe)
  name=${name#conformance-}
  rm -f "$out/$name.wine.log"
  rm -rf "$out/wine-$name"
  mkdir -p "$out/wine-$name"
  if ! (cd "$out/wine-$name" && timeout 120 wine "$exe") >"$out/$name.wine.log" 2>"$out/$name.wine.err"; then
    echo "conformance: $name exited with a failure on Wine (see $out/$name.wine.err)"
    status=1
  fi
done
wineserver -w
exit $status
