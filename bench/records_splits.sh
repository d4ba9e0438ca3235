#!/usr/bin/env bash
# Counts a job again as M chunks (`--chunk K/M`, one after another on THREADS threads each),
# merges the parts and compares the merge with a whole run's output byte for byte: the check of
# a record count by another split of its range. Prints each chunk's time and the merge's MD5.
# Usage: bench/records_splits.sh WHOLE-OUTPUT M THREADS COUNT-ARGUMENTS...
#   e.g. bench/records_splits.sh c21.txt 7 15 "n^2 + n + 41" --to 31622776601
set -euo pipefail
whole="$1" m="$2" threads="$3"
shift 3
cli="${VORLO_CLI:-$(cd "$(dirname "$0")/.." && pwd)/build/src/vorlo-cli}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
start=$SECONDS
for ((k = 1; k <= m; k++)); do
    /usr/bin/time -f "%e %U %M" -o "$work/time$k" \
        "$cli" count "$@" --threads "$threads" --chunk "$k/$m" >"$work/part$k" 2>/dev/null
    read -r wall cpu peak <"$work/time$k"
    echo "chunk $k/$m: $wall s, $cpu processor-s, peak $((peak >> 10)) MB," \
        "part $(($(stat -c %s "$work/part$k") >> 20)) MB"
done
parts=()
for ((k = 1; k <= m; k++)); do parts+=("$work/part$k"); done
"$cli" merge "${parts[@]}" >"$work/merged"
echo "$m chunks and the merge: $((SECONDS - start)) s; merge MD5 $(md5sum <"$work/merged" | cut -c1-32)"
if cmp -s "$work/merged" "$whole"; then
    echo "the same bytes as $whole"
else
    echo "DIFFERS from $whole"
    exit 1
fi
