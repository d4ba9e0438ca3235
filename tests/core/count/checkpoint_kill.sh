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

job=(count "n^2 + n + 41" --to 800000000 --threads 2)
start=$(date +%s%N)
"$cli" "${job[@]}" >"$work/whole"
whole_ms=$((($(date +%s%N) - start) / 1000000))
# Each round is killed at a random point of the time a whole run takes, so that most rounds
# leave pieces behind and some are killed while setting up or while writing a record.
kept=0
for round in 1 2 3 4 5 6; do
    "$cli" "${job[@]}" --checkpoint "$work/ck" >"$work/cut" 2>/dev/null &
    pid=$!
    ms=$((RANDOM % (whole_ms * 2 / 3) + whole_ms / 3))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pieces=$(($(wc -l <"$work/ck") - 1))
    [ "$pieces" -gt "$kept" ] && kept=$pieces
    echo "round $round: killed after $ms ms, $pieces pieces kept"
done
[ "$kept" -gt 0 ] || fail "no round kept a piece: the kills came too early to test anything"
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
# A digit put into a record's prime count.
sed -i -E '2s/^([0-9a-f]+ piece [0-9]+ [0-9]+ [0-9]+ )/\19/' "$work/ck"
status=0
"$cli" "${job[@]}" --checkpoint "$work/ck" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a damaged file: status $status"
grep -q "damaged" "$work/err" || fail "no message for a damaged file: $(cat "$work/err")"
cmp -s "$work/ck" "$work/kept" && fail "the sed changed nothing"
echo "ok: refused"

# A chunk of a job keeps its own file: killed and resumed, its part is the uninterrupted one's,
# byte for byte, and merges with the other chunks into the whole count. The file of one chunk is
# refused for another.
"$cli" "${job[@]}" --chunk 1/3 >"$work/part1"
start=$(date +%s%N)
"$cli" "${job[@]}" --chunk 2/3 >"$work/part2"
chunk_ms=$((($(date +%s%N) - start) / 1000000))
"$cli" "${job[@]}" --chunk 3/3 >"$work/part3"
# Killed later and later (the set-up takes much of a chunk's time) until a round keeps a piece;
# the last round comes after the chunk's whole time, when the file may hold all of them.
for round in 1 2 3 4 5 6; do
    "$cli" "${job[@]}" --chunk 2/3 --checkpoint "$work/ck2" >/dev/null 2>&1 &
    pid=$!
    ms=$((chunk_ms * (45 + 12 * round) / 100 + RANDOM % (chunk_ms / 10 + 1)))
    sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pieces=$(($(wc -l <"$work/ck2") - 1))
    echo "chunk round $round: killed after $ms ms, $pieces pieces kept"
    [ "$pieces" -eq 0 ] || break
done
[ "$pieces" -gt 0 ] || fail "no round kept a piece of the chunk"
"$cli" "${job[@]}" --chunk 2/3 --checkpoint "$work/ck2" >"$work/part2.resumed"
cmp "$work/part2" "$work/part2.resumed" || fail "the resumed chunk's part differs"
"$cli" merge "$work/part1" "$work/part2.resumed" "$work/part3" | cmp - "$work/whole" ||
    fail "the chunks with a resumed one do not merge into the whole count"
status=0
"$cli" "${job[@]}" --chunk 3/3 --checkpoint "$work/ck2" >"$work/part3.other" 2>"$work/err" ||
    status=$?
[ "$status" -eq 2 ] || fail "another chunk's file: status $status"
grep -q "another job" "$work/err" || fail "no message for another chunk's file: $(cat "$work/err")"
[ -s "$work/part3.other" ] && fail "a refused file left a part behind"
echo "ok: a chunk killed and resumed"
