#!/usr/bin/env bash
# Lists every Win32, common-control and GDI+ call that the engine (skin/,
# gfx/) and the program (app/) make: the functions our layer's headers
# declare, named in that code. Prints one name a line, sorted.
# Usage: list_calls.sh SOURCE_ROOT
set -euo pipefail
root=${1:?usage: list_calls.sh SOURCE_ROOT}
declared=$(grep -hoE '(WINAPI|WINGDIPAPI|APIENTRY|CALLBACK)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*\(' \
             "$root"/platform/include/*.h |
           sed -E 's/^[A-Z]+[[:space:]]+//; s/[[:space:]]*\($//' | sort -u)
used=$(find "$root/skin" "$root/gfx" "$root/app" -name '*.cpp' -o -name '*.h' | sort |
       xargs cat | sed -E 's://.*$::' | grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\b' | sort -u)
comm -12 <(echo "$declared") <(echo "$used")
