#!/usr/bin/env bash
# Builds the Windows program (32-bit, mingw-w64) into build-windows/ and
# packs it: build-windows/velkaro-<version>-win32.zip holds velkaro.exe,
# velkaro-controls.exe and a short read-me. Installs what it needs when it is
# missing (the toolchain, and Wine to try the program).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh windows
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
cmake --build --preset windows --target package
ls build-windows/velkaro-*-win32.zip
