#!/usr/bin/env bash
# Writes the engine's API reference (from <velkaro/skin.h>, with the guide
# docs/guide.md as its first page) to build/docs/html/ and says where.
# Installs Doxygen when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh docs
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target docs
echo "velkaro: the API reference is at $PWD/build/docs/html/index.html"
