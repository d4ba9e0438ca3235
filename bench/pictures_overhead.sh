#!/usr/bin/env bash
# What the open chart and spiral cost a run: the same run (n^2 + n + 41, n = 0 .. 8000000,
# composites listed) alone and with both pictures open and repainting, in separate processes
# taken in turns, so that a change in the machine's load falls on both alike. Prints the
# fastest of each kind and the ratio.
#   bench/pictures_overhead.sh [BENCH-PROGRAM] [ROUNDS]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
prog=${1:-$here/build/bench/bench_qt_pictures}
rounds=${2:-5}
best() { sort -n | head -n1; }
alone=(); with=(); share=()
for _ in $(seq "$rounds"); do
    alone+=("$("$prog" --benchmark_filter='^RunAlone' --benchmark_repetitions=1 \
        --benchmark_format=csv 2>/dev/null | awk -F, '/RunAlone/ { print $4 }')")
    line=$("$prog" --benchmark_filter='^RunWithPictures' --benchmark_repetitions=1 \
        --benchmark_format=csv 2>/dev/null | grep RunWithPictures)
    with+=("$(echo "$line" | awk -F, '{ print $4 }')")
    share+=("$(echo "$line" | awk -F, '{ print $NF }')")
done
a=$(printf '%s\n' "${alone[@]}" | best)
w=$(printf '%s\n' "${with[@]}" | best)
echo "run alone (CPU ms):         ${alone[*]}  fastest $a"
echo "run with pictures (CPU ms): ${with[*]}  fastest $w"
echo "pictures' own share:        ${share[*]}"
awk "BEGIN { printf \"slowdown of the fastest: %.1f%%\n\", ($w / $a - 1) * 100 }"
