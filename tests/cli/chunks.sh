#!/usr/bin/env bash
# The jobs split by --chunk K/M, the slices run side by side through GNU parallel as an array
# job would run them, and the merge compared byte for byte with the single run; then Ctrl+C on
# a long run: status 130, whole lines, the totals so far. Usage: chunks.sh PATH-TO-VORLO-CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

check() {  # name, then the job's arguments
    local name="$1"; shift
    "$cli" "$@" >"$work/$name.whole"
    local quoted
    quoted="$(printf '%q ' "$cli" "$@")"
    parallel --will-cite -j 4 "$quoted --chunk {}/4 >'$work/$name.part{}'" ::: 1 2 3 4
    "$cli" merge "$work/$name.part"{1,2,3,4} >"$work/$name.merged"
    cmp "$work/$name.whole" "$work/$name.merged" || fail "$name: the merge differs from the whole run"
    # The parts given in another order merge the same.
    "$cli" merge "$work/$name.part"{3,1,4,2} | cmp - "$work/$name.whole" || fail "$name: order"
    echo "ok: $name"
}

# Blocks of 1000 shared out over 4 slices; slices meet inside runs of primes (n^2 - n + 41
# starts with 41 primes in a row) and, from the bound, inside blocks reported late.
check run41 run "n^2 - n + 41" --end-with 4000000000
check summary run "n^2 + n + 41" --end-with 1000000000000 --summary
check from run "n^2 + n + 41" --start-from 999992246015031129
check count count "2n^2 + 29" --to 1234567
# 80 primes in a row, n = 951 to 1030, across the slices' boundary at n = 1000 (two of the four
# slices are empty: the range has two blocks of 1000).
check crossing count "n^2 - 1981n + 981131" --to 1999
grep -q '^Most Consecutive Primes: 80$' "$work/crossing.merged" || fail "the run across slices"
check batch batch 0-3000 --non-quadratic
# The random modes: each slice moves the generator on to its first draw.
check random run "n^2 + n + 41" --end-with 10000000000 --random 100 --seed 7
check randomfrom run "3n^2 - n + 7" --start-from 999990000025000000 --random 250 --seed 3 --primes-only

# A part cut short is refused; a missing part is named.
if "$cli" merge "$work/run41.part1" "$work/run41.part2" 2>/dev/null; then fail "merge took 2 of 4"; fi

# Ctrl+C: a run that would take minutes, interrupted; every line whole, the totals at the end.
"$cli" run "n^2 + n + 41" --start-from 100000000 --threads 2 >"$work/cut" &
pid=$!
# Once a few thousand values are out (the first block row is then due), however slow the machine.
for _ in $(seq 600); do
    [ "$(wc -l <"$work/cut")" -gt 3000 ] && break
    sleep 0.1
done
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl+C gave status $status"
tail -c 2 "$work/cut" | od -c | grep -q '\\r  \\n' || fail "the output does not end on a whole line"
tail -n 2 "$work/cut" | head -n 1 | grep -q '^Primes: [0-9]* = [0-9.]*%' ||
    fail "no totals after Ctrl+C"
# The last line says the run was stopped, and how far it came.
tail -n 1 "$work/cut" | grep -q $'^Interrupted: only n = 10000 to [0-9]* were tested.\r$' ||
    fail "no mark of the interruption"
grep -q '^11000: ' "$work/cut" || fail "no block rows after Ctrl+C"
echo "ok: Ctrl+C"

# Ctrl+C in a batch: the shares stop after their current window; what came out is the start of
# the whole batch's lines, ending on a whole line.
"$cli" batch 0-100000 --non-quadratic --threads 1 >"$work/bcut" &
pid=$!
sleep 0.1
kill -INT "$pid" || fail "the batch ended before Ctrl+C"
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || fail "Ctrl+C in the batch gave status $status"
"$cli" batch 0-100000 --non-quadratic >"$work/bwhole"
# On a slow machine Ctrl+C may come before the first window: then nothing is printed.
[ "$(wc -l <"$work/bcut")" -lt "$(wc -l <"$work/bwhole")" ] || fail "the batch was not cut short"
cmp -n "$(stat -c %s "$work/bcut")" "$work/bcut" "$work/bwhole" || fail "the cut batch is no prefix"
[ ! -s "$work/bcut" ] || [ "$(tail -c 1 "$work/bcut" | od -An -c | tr -d ' ')" = '\n' ] ||
    fail "the batch ends mid-line"
echo "ok: Ctrl+C in a batch"
