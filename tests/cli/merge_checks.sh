#!/usr/bin/env bash
# merge trusts no part: damaged, relabelled, mixed-up, cut or forged parts are refused (status
# 2, nothing written), also when whoever changed them wrote fresh digests (sha256sum here), so
# that the checks of the arithmetic are tried on their own; a stream without line ends is
# refused without being read into memory. Usage: merge_checks.sh PATH-TO-VORLO-CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"

for k in 1 2; do
    "$cli" count "n^2 + n + 41" --to 200000 --chunk $k/2 >count$k
    "$cli" run "n^2 + n + 41" --end-with 100000000 --chunk $k/2 >run$k
    "$cli" run "n^2 - n + 41" --end-with 100000000 --chunk $k/2 >other$k
done
"$cli" merge count1 count2 >/dev/null || fail "the good parts of count do not merge"
"$cli" merge run1 run2 >/dev/null || fail "the good parts of run do not merge"

# A part's digest written again over its bytes before the digest line; its job's id again over
# its head without the chunk line.
redigest() {
    local f=$1 at id
    at=$(grep -n '^#job-id ' "$f" | cut -d: -f1)
    id=$(sed -n "1,2p;4,$((at - 1))p" "$f" | sha256sum | cut -c1-64)
    sed -i "${at}s/.*/#job-id $id/" "$f"
    at=$(grep -n '^#digest ' "$f" | cut -d: -f1)
    { head -n $((at - 1)) "$f"; echo "#digest $(head -n $((at - 1)) "$f" | sha256sum | cut -c1-64)"
      echo "#end"; } >"$f.new"
    mv "$f.new" "$f"
}

refused() {  # what, then the parts; merge must refuse them and write nothing
    local what=$1 status=0; shift
    "$cli" merge "$@" >out 2>err || status=$?
    [ "$status" -eq 2 ] || fail "$what: status $status"
    [ ! -s out ] || fail "$what: merge wrote before it refused"
    grep -q "is refused\|belongs to another job\|missing or doubled" err ||
        fail "$what: $(head -n 1 err)"
    echo "ok: $what"
}

# One more prime in the #slice line (the issue's +1): the digest tells.
awk '/^#slice/ { $5 = $5 + 1 } { print }' count1 >bad1
refused "one more prime" bad1 count2
# With fresh digests a count's part could still lie about its primes (a digest is no
# signature), but a run's part cannot: its value lines mark every prime.
awk '/^#slice/ { $5 = $5 + 1 } { print }' run1 >forged1 && redigest forged1
refused "one more prime than the value lines mark, with fresh digests" forged1 run2
# A part relabelled as the other chunk, and merged with itself.
sed 's|^#chunk 1/2$|#chunk 2/2|' count1 >relabelled
refused "a relabelled part" count1 relabelled
refused "a part twice" count1 count1
refused "a part of another job" run1 other2
# Arithmetic that would overflow or is impossible, each with fresh digests.
for change in \
    '/^#slice/ { $4 = "9223372036854775807" }' \
    '/^#slice/ { $5 = "9223372036854775807" }' \
    '/^#slice/ { $4 = "-5" }' \
    '/^#slice/ { $6 = "-1" }' \
    '/^#slice/ { $2 = $2 + 1000 }' \
    '/^#random/ { $2 = "9223372036854775807" }' \
    '/^#report/ && !done { $2 = "9223372036854775807"; done = 1 }' \
    '/^#report/ && !done { $2 = "-1"; done = 1 }' \
    '/^#report/ && !done { $2 = "1001"; done = 1 }'; do
    awk "$change { print; next } { print }" count1 >forged1
    redigest forged1
    refused "forged: $change" forged1 count2
done
# Both parts of a count past the largest --to (10^11), with fresh digests.
for k in 1 2; do awk '/^#inputs/ { $6 = "100000000001" } { print }' count$k >far$k && redigest far$k; done
refused "a count past n = 10^11" far1 far2
# A gap between the slices: the second begins a block late.
awk '/^#slice/ { $2 = $2 + 1000; $4 = $4 - 1000 } { print }' count2 >forged2 && redigest forged2
refused "a gap between slices" count1 forged2
# Lines after the end mark.
{ cat count1; echo "#slice 0 1 2 3 0 0 0 -1"; } >after
refused "lines after #end" after count2
# Another equation's value lines under the job's head, with fresh digests.
{ sed -n '/^#job-id/q;p' run1; sed -n '/^#job-id/p' run1; grep -v '^#' other1
  sed -n '/^#slice/,$p' run1; } >mixed
redigest mixed
refused "another equation's value lines" mixed run2
# Damage in the second part stops the merge before the first part's lines are written.
head -c 20000 run2 >cut2
refused "a part cut short" run1 cut2
# A stream without line ends is refused after one longest line, in bounded memory (the bound
# is left out for a build with AddressSanitizer, whose shadow memory no ulimit -v admits).
limit=400000
ldd "$cli" 2>/dev/null | grep -q libasan && limit=unlimited
( ulimit -v "$limit"; status=0; timeout 20 "$cli" merge /dev/zero >out 2>err || status=$?
  [ "$status" -eq 2 ] || fail "merge /dev/zero: status $status"
  grep -q "longer than any part holds" err || fail "merge /dev/zero: $(head -n 1 err)" )
echo "ok: merge /dev/zero"
# A search part's head followed by a line without end: refused after one longest line too.
{ echo "#vorlo-search-part 2"; head -c 1000000 /dev/zero; } >long-search
refused "a search part's endless line" long-search
