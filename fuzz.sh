#!/usr/bin/env bash
# Fuzzes every text a person can type that the program reads: installs clang and libFuzzer
# when missing, builds the targets of fuzz/ (fuzz/build), runs each for SECONDS (default 60),
# all at once, and fails when any of them finds a crash, a hang, a leak, undefined behaviour or
# a broken property. Usage: ./fuzz.sh [SECONDS] [TARGET...]
#
# Each target starts from its seeds and regression cases in fuzz/corpus/<target>/ (kept small
# in git) and from what earlier runs found in fuzz/build/corpus/<target>/ (not in git), with
# the tokens of fuzz/<target>.dict and the options of fuzz/<target>.options. A finding is saved
# as fuzz/build/findings/<target>-crash-... and its log is shown; once fixed, copy the input
# into fuzz/corpus/<target>/ as regress-<what> so it is tried on every run.
set -euo pipefail
cd "$(dirname "$0")"
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))

scripts/setup.sh --fuzz
CC=clang CXX=clang++ cmake -S fuzz -B fuzz/build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build fuzz/build -j"$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

build=fuzz/build
mkdir -p "$build/findings" "$build/logs"
pids=()
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t" "fuzz/corpus/$t"
    options=()
    [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
    if [ -f "fuzz/$t.options" ]; then read -ra more <"fuzz/$t.options" && options+=("${more[@]}"); fi
    # New inputs go to the first folder (the build's), never into the corpus kept in git.
    "$build/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/findings/$t-" "${options[@]}" \
        "$build/corpus/$t" "fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1 &
    pids+=($!)
done

failed=0
printf '%-18s %12s %8s  %s\n' target executions exec/s result
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    result=clean
    wait "${pids[$i]}" || result=FINDING
    log="$build/logs/$t.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-18s %12s %8s  %s\n' "$t" "${runs:-?}" "${rate:-?}" "$result"
    if [ "$result" != clean ]; then
        failed=1
        grep -E -A12 'PROPERTY FAILED|ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error' \
            "$log" | head -40 | sed 's/^/    /'
        echo "    log: $log"
    fi
done
exit $failed
