#!/bin/sh
# Frames an ordinary photo (a 720 x 477 JPEG) the way a user's batch run
# does, against ImageMagick doing the same job: wall time of each, measured
# in alternating rounds (hyperfine runs both commands a few times per round,
# so a change of load hits both alike), and the peak memory of each with
# /usr/bin/time. The goals: velkaro no slower than ImageMagick, and at most
# 40 MB at its peak.
#
# Usage: bench/small_photo.sh [build folder] [rounds]   (default: build, 10;
# use a Release or RelWithDebInfo build). Needs ImageMagick and hyperfine.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${2:-10}
velkaro="$build/app/velkaro"
[ -x "$velkaro" ] || { echo "small_photo.sh: no $velkaro; build the velkaro target first" >&2; exit 2; }
for tool in convert hyperfine; do
    command -v "$tool" >/dev/null || { echo "small_photo.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done

work="$build/bench-small-photo"
mkdir -p "$work"
cd "$work"
if [ ! -s photo.jpg ]; then
    convert -seed 19 -size 720x477 plasma:fractal -quality 90 JPEG:photo.jpg.part
    mv photo.jpg.part photo.jpg
fi
cp "$root/assets/generated/overlay_3.png" overlay_3.png

velkaro_run="$velkaro --headless --photo photo.jpg --style 3 --out velkaro.png"
magick_run="convert photo.jpg -resize 160x248^ -gravity center -extent 160x248 overlay_3.png -composite magick.png"

# The mean of each command in every round, one line per round.
: > rounds.txt
i=0
while [ "$i" -lt "$rounds" ]; do
    hyperfine --warmup 1 --runs 5 -N --style none --export-csv round.csv \
        -n velkaro "$velkaro_run" -n imagemagick "$magick_run" >/dev/null 2>&1
    awk -F, '$1 == "velkaro" { v = $2 } $1 == "imagemagick" { m = $2 } END { print v, m }' round.csv >> rounds.txt
    i=$((i + 1))
done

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

awk -v vk="$velkaro_kb" -v mk="$magick_kb" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" '
    { v[NR] = $1; m[NR] = $2; r[NR] = $1 / $2; vs += $1; ms += $2 }
    END {
        n = NR
        # median of the per-round ratios
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
        med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
        printf "\n%d rounds         mean wall time    peak memory\n", n
        printf "velkaro          %8.1f ms     %8.1f MB\n", vs / n * 1000, vk / 1024
        printf "ImageMagick      %8.1f ms     %8.1f MB\n", ms / n * 1000, mk / 1024
        printf "\nbatch run / ImageMagick (median of the rounds): %.2fx (goal 1.0x) %s\n", med, med <= 1.0 ? "met" : "NOT MET"
        printf "peak memory of the batch run: %.1f MB (goal 40 MB) %s\n", vk / 1024, vk <= 40 * 1024 ? "met" : "NOT MET"
        printf "load average: %s\n", load
    }' rounds.txt
