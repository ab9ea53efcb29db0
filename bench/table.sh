#!/bin/sh
# Prints every figure of the speed table (bench/README.md) from one run of
# the benchmark programs that measure them, then the batch run against
# ImageMagick (small_photo.sh). Extra arguments go to each Google Benchmark
# program, e.g. --benchmark_repetitions=5 for medians.
#
# Usage: bench/table.sh [build folder] [benchmark arguments...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
[ $# -gt 0 ] && shift
for program in gdi_blit gdiplus_draw program_start control_paint; do
    [ -x "$build/bench/bench_$program" ] || {
        echo "table.sh: no $build/bench/bench_$program; build the bench targets of a Release or RelWithDebInfo build" >&2
        exit 2
    }
done

# Each program prints its own rows after its benchmark lines.
rows() {
    program=$1
    filter=$2
    shift 2
    VELKARO_BACKEND=headless "$build/bench/bench_$program" --benchmark_filter="$filter" "$@" 2>/dev/null |
        sed -n '/^figure /,/^load average/p' | sed '/^figure /d'
}

echo "figure                                                     measured                         result   goal"
rows gdi_blit '^(BM_BitBltSrcCopy1024|BM_MemcpySameBytes)$' "$@"
rows gdiplus_draw '^(Gdip|Cairo)(DrawJpegImage|DrawImage|FillLinearGradient|DrawTwentyStrings)$' "$@"
rows program_start \
    '^(editorRender|editorSurfaceMemcpy|windowBackgroundPreparation|windowBackgroundDecode|programStartToFirstFrame|loadButtonToEditorFrame)$' \
    "$@"
rows control_paint '^hot_(listView|toolbar|radioButton|checkBox)$' "$@"
"$root/bench/small_photo.sh" "$build" | sed -n '/^batch run/,$p'
