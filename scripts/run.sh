#!/usr/bin/env bash
# Builds Velkaro and runs it: real windows on $DISPLAY, or, without a display,
# a batch run on the headless screen that clicks through the windows, saves
# the framed picture and screenshots under out/ and says where. Arguments go
# to the program (--photo FILE, --style N, --out FILE, --screenshots DIR).
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
repo=$PWD
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target velkaro -j "$(nproc)"
# The program runs where it was called from, so relative file names in the
# arguments mean what the caller meant, and out/ is made there.
cd "$caller"
if [ -n "${DISPLAY:-}" ]; then
  exec "$repo/build/app/velkaro" "$@"
fi
exec "$repo/build/app/velkaro" --headless --screenshots out/screenshots "$@"
