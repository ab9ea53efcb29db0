#!/usr/bin/env bash
# Runs one conformance program on our layer and compares its log with the
# same program's log on Wine (when there is one: "-" for none).
# Usage: run_program.sh NAME PROGRAM WINE_LOG|- EXPECTATIONS COMPARE OUT
set -uo pipefail
name=$1 program=$2 wine_log=$3 expectations=$4 compare=$5 out=$6
mkdir -p "$out"
# Each program runs in a folder of its own: the ones that make files name
# them relative to it, and tests run side by side.
rm -rf "$out/run-$name"
mkdir -p "$out/run-$name"
(cd "$out/run-$name" && timeout 120 "$program") >"$out/$name.ours.log" 2>"$out/$name.ours.err"
rc=$?
if [ $rc -ne 0 ]; then
  echo "conformance: $name exited with status $rc on our layer:"
  cat "$out/$name.ours.err"
fi
"$compare" "$name" "$out/$name.ours.log" "$wine_log" "$expectations" || rc=1
exit $rc
