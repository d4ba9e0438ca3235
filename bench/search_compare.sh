#!/usr/bin/env bash
# The acceptance figures of vorlo-cli search, each with its result and its wall time, beside a
# plain PARI/GP loop over the same Project Euler 27 box (the one peer doing the same work):
#   1. the Euler 27 box by --run: n^2 - 61n + 971, 71 values;
#   2. n^2 + n + A, A = 1 .. 10^6, by --run: the A whose run reaches A - 1 values;
#   3. a = 1..50, b = -1000..0, c = 1..5000 by --run --distinct: 36n^2 - 810n + 2753 with 45;
#   4. with --long, n^2 + n + A by --constant for A = 1 .. 10^10, 10^12 and LIMIT (default
#      2 * 10^14), the top ten with wall and processor seconds.
# Times are wall clock on a machine others may share: the script prints the load beside them.
# Needs gp (pari-gp) for the peer only; without it the peer's column says so.
# Usage: bench/search_compare.sh [build folder] [--long [LIMIT]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
cli="$build/src/vorlo-cli"
[ -x "$cli" ] || { echo "no $cli: build the target vorlo-cli" >&2; exit 1; }
long=""
limit=200000000000000
if [ "${2:-}" = "--long" ]; then long=1; limit="${3:-$limit}"; fi

seconds() { python3 -c 'import sys; print(f"{float(sys.argv[1]):.3f}")' "$1"; }
timed() {  # timed OUT-FILE COMMAND...: runs it, prints its wall seconds
    local start end
    start=$(date +%s.%N)
    "${@:2}" >"$1"
    end=$(date +%s.%N)
    seconds "$(echo "$end - $start" | bc)"
}
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"

t=$(timed "$out/e27" "$cli" search --a 1:1 --b -999:999 --c -1000:1000 --run --top 1)
best=$(tail -1 "$out/e27" | cut -f5,6 | tr '\t' ' ')
peer="no gp"
if command -v gp >/dev/null; then
    read -r pa pb prun pms < <(gp -q "$here/pari_euler27.gp")
    peer="$(seconds "$(echo "$pms / 1000" | bc -l)") s (a = $pa, b = $pb, $prun)"
fi
echo "1. Euler 27 box, --run:            $best in $t s; PARI/GP plain loop: $peer"

t1=$(timed "$out/wide" "$cli" search "n^2 + n + A" --A 1:1000000 --run --top 1)
t2=$(timed "$out/all" "$cli" search "n^2 + n + A" --A 1:41 --run --top 41)
lucky=$(awk -F'\t' 'NR > 1 && $2 > 1 && $7 == $2 - 1 { print $2 }' "$out/all" | sort -n | tr '\n' ' ')
top=$(tail -1 "$out/wide" | cut -f6,7 | tr '\t' ' ')
echo "2. n^2 + n + A, A <= 10^6, --run:  best $top ($t1 s), so no A > 41 has a run of A - 1;"
echo "                                   A <= 41 with a run of A - 1 ($t2 s): $lucky"

t=$(timed "$out/distinct" "$cli" search --a 1:50 --b -1000:0 --c 1:5000 --run --distinct --top 1)
echo "3. a 1..50, b -1000..0, c 1..5000, --run --distinct: $(tail -1 "$out/distinct" | cut -f5,6 | tr '\t' ' ') in $t s"

# The constant alone at three sizes of discriminant (the best of three, the process included),
# and with --long PARI/GP's L-function at |D| = 4 * 10^8 beside ours there.
best_of_three() {
    python3 - "$@" <<'PY'
import subprocess, sys, time
ts = []
for _ in range(3):
    t = time.perf_counter()
    out = subprocess.run(sys.argv[1:], capture_output=True, text=True).stdout.strip()
    ts.append(time.perf_counter() - t)
print(f"{min(ts):.3f} s  {out}")
PY
}
for c in 249999 249999999999 249999999999999 -249999999999999; do
    echo "   constant of n^2 + n + ($c), |D| = $(python3 -c "print(abs(1 - 4 * $c))"): $(best_of_three "$cli" constant --coefficients 1 1 "$c")"
done
if [ -n "$long" ] && command -v gp >/dev/null; then
    echo "   constant, |D| = 4 * 10^8 + 3: $(best_of_three "$cli" constant --coefficients 1 1 100000001)"
    pari=$(echo 'default(parisizemax, 2^31); t = getabstime(); L = lfuncreate(-400000003); v = lfun(L, 1); print((getabstime() - t) / 1000.)' | gp -q 2>/dev/null | tail -1)
    echo "   PARI/GP lfun(L(1, chi)) alone at |D| = 4 * 10^8 + 3: $pari s"
fi

# The constant search at 10^10 and 10^12 and then at LIMIT: wall and processor seconds, the
# best ten, and whether Fung and Williams' A = 132874279528931 (C_f = 10.1741766470287) is
# among them or beaten.
wall_and_cpu() {  # wall_and_cpu OUT-FILE COMMAND...: runs it, prints "W s wall, C s processor"
    python3 - "$@" <<'PY'
import resource, subprocess, sys, time
t = time.perf_counter()
with open(sys.argv[1], "w") as out:
    subprocess.run(sys.argv[2:], stdout=out, check=True)
wall = time.perf_counter() - t
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print(f"{wall:.1f} s wall, {u.ru_utime + u.ru_stime:.0f} s processor")
PY
}
if [ -n "$long" ]; then
    for to in 10000000000 1000000000000 "$limit"; do
        t=$(wall_and_cpu "$out/constant" "$cli" search "n^2 + n + A" --A "1:$to" --constant --top 10)
        echo "4. n^2 + n + A, A <= $to, --constant, $t (load $(cut -d' ' -f1 /proc/loadavg)):"
        cat "$out/constant"
        awk -F'\t' -v to="$to" 'NR > 1 && $2 == 132874279528931 { found = 1 }
                    NR == 2 { best = $2; top = $7 }
                    END { if (found) print "   Fung and Williams\047 A = 132874279528931 is among them";
                          else if (top > 10.1741766470287) print "   best " best " has a larger C_f than Fung and Williams\047 10.1741766470287";
                          else if (to + 0 < 132874279528931) print "   (Fung and Williams\047 A = 132874279528931 is beyond this range)";
                          else print "   Fung and Williams\047 A = 132874279528931 is NOT among them, nor beaten" }' "$out/constant"
    done
fi
