#!/usr/bin/env bash
# count --checkpoint killed with SIGKILL at random points, again and again, then run to its end
# with the same file: the output is byte for byte the uninterrupted run's. A file of another
# job, or a damaged one, is refused (status 2) and left as it is.
# Usage: checkpoint_kill.sh PATH-TO-VORLO-CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

job=(count "n^2 + n + 41" --to 400000000 --threads 3)
"$cli" "${job[@]}" >"$work/whole"
for round in 1 2 3 4 5; do
    "$cli" "${job[@]}" --checkpoint "$work/ck" >"$work/cut" 2>/dev/null &
    pid=$!
    sleep "0.$((RANDOM % 9 + 1))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "round $round: $(($(wc -l <"$work/ck") - 1)) pieces kept"
done
"$cli" "${job[@]}" --checkpoint "$work/ck" >"$work/resumed"
cmp "$work/whole" "$work/resumed" || fail "the resumed count differs from the whole one"
# Once finished, the same command prints the same again from the file alone.
"$cli" "${job[@]}" --checkpoint "$work/ck" | cmp - "$work/whole" || fail "a finished file"
echo "ok: killed and resumed"

cp "$work/ck" "$work/kept"
status=0
"$cli" count "n^2 + n + 43" --to 400000000 --checkpoint "$work/ck" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "another job's file: status $status"
grep -q "another job" "$work/err" || fail "no message for another job's file: $(cat "$work/err")"
# A digit changed inside a record.
sed -i '2s/ 1 / 2 /' "$work/ck"
status=0
"$cli" "${job[@]}" --checkpoint "$work/ck" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a damaged file: status $status"
grep -q "damaged" "$work/err" || fail "no message for a damaged file: $(cat "$work/err")"
cmp -s "$work/ck" "$work/kept" && fail "the sed changed nothing"
echo "ok: refused"
