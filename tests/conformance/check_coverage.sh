#!/usr/bin/env bash
# Checks calls.txt against the code: it must list exactly the calls that
# list_calls.sh finds in skin/, gfx/ and app/, and each call it gives a
# program for must be called in that program (programs/NAME.cpp, or a
# helper header programs/NAME.h that the programs share). Calls
# marked "-" have no observation yet; they are counted and named.
# Usage: check_coverage.sh SOURCE_ROOT
set -uo pipefail
root=${1:?usage: check_coverage.sh SOURCE_ROOT}
here=$root/tests/conformance
list=$here/calls.txt
status=0

listed=$(grep -v '^#' "$list" | awk 'NF { print $1 }' | sort)
found=$("$here/list_calls.sh" "$root")
missing=$(comm -13 <(echo "$listed") <(echo "$found"))
gone=$(comm -23 <(echo "$listed") <(echo "$found"))
if [ -n "$missing" ]; then
  echo "calls made by the code but not in calls.txt (add them with the program that observes each):"
  echo "$missing" | sed 's/^/  /'
  status=1
fi
if [ -n "$gone" ]; then
  echo "calls in calls.txt that the code no longer makes (remove them):"
  echo "$gone" | sed 's/^/  /'
  status=1
fi

observed=0 pending=0 total=0
pending_names=()
while read -r name program _; do
  [ -z "$name" ] || [[ $name == \#* ]] && continue
  total=$((total + 1))
  if [ "$program" = "-" ]; then
    pending=$((pending + 1))
    pending_names+=("$name")
    if grep -qw "$name" "$here"/programs/*.cpp "$here"/programs/*.h; then
      echo "$name is marked as not observed, but a program calls it: name the program in calls.txt"
      status=1
    fi
    continue
  fi
  file=$here/programs/$program.cpp
  [ -f "$file" ] || file=$here/programs/$program.h
  if [ ! -f "$file" ] || ! grep -qw "$name" "$file"; then
    echo "$name: calls.txt names programs/$program, which does not call it"
    status=1
    continue
  fi
  observed=$((observed + 1))
done <"$list"
echo "calls: $total made by the engine and the program, $observed observed, $pending not yet observed"
[ $pending -gt 0 ] && echo "not yet observed: ${pending_names[*]}"
exit $status
