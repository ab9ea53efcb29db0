#!/bin/sh
# Frames a 48-megapixel photo (an 8000 x 6000 JPEG) the way a user's batch
# run does, side by side with ImageMagick doing the same job with a size
# hint: wall time of each with hyperfine, peak memory of each with
# /usr/bin/time. The goal: velkaro no slower than ImageMagick, and under
# 60 MB at its peak.
#
# Usage: bench/big_photo.sh [build folder]   (default: build; use a Release
# or RelWithDebInfo build). Needs ImageMagick and hyperfine. The photo is
# made once (it takes ImageMagick about half a minute) and kept in the
# build folder.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
velkaro="$build/app/velkaro"
[ -x "$velkaro" ] || { echo "big_photo.sh: no $velkaro; build the velkaro target first" >&2; exit 2; }
for tool in convert hyperfine; do
    command -v "$tool" >/dev/null || { echo "big_photo.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done

work="$build/bench-big-photo"
mkdir -p "$work"
cd "$work"
if [ ! -s big.jpg ]; then
    echo "big_photo.sh: making the 8000 x 6000 photo"
    convert -seed 48 -size 8000x6000 plasma:fractal -quality 90 JPEG:big.jpg.part
    mv big.jpg.part big.jpg
fi
cp "$root/assets/generated/overlay_3.png" overlay_3.png

velkaro_run="$velkaro --headless --photo big.jpg --style 3 --out velkaro.png"
magick_run="convert -define jpeg:size=320x496 big.jpg -resize 160x248^ -gravity center -extent 160x248 overlay_3.png -composite magick.png"

hyperfine --warmup 3 --runs 20 -N --export-json times.json -n velkaro "$velkaro_run" -n imagemagick "$magick_run"

# Peak resident memory, the largest of five runs each.
peak() {
    most=0
    for _ in 1 2 3 4 5; do
        kb=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
        [ "$kb" -gt "$most" ] && most=$kb
    done
    echo "$most"
}
velkaro_kb=$(peak $velkaro_run)
magick_kb=$(peak $magick_run)

mean() {
    sed -n "/\"command\": \"$1\"/,/\"mean\"/s/.*\"mean\": \([0-9.e-]*\).*/\1/p" times.json
}
velkaro_s=$(mean velkaro)
magick_s=$(mean imagemagick)
awk -v vs="$velkaro_s" -v ms="$magick_s" -v vk="$velkaro_kb" -v mk="$magick_kb" 'BEGIN {
    printf "\n                 mean wall time    peak memory\n"
    printf "velkaro          %8.1f ms     %8.1f MB\n", vs * 1000, vk / 1024
    printf "ImageMagick      %8.1f ms     %8.1f MB\n", ms * 1000, mk / 1024
    printf "\ntime:   velkaro %s ImageMagick (%.2fx)\n", vs <= ms ? "within" : "slower than", vs / ms
    printf "memory: velkaro %s the 60 MB goal\n", vk <= 60 * 1024 ? "within" : "over"
}'
