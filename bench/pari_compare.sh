#!/usr/bin/env bash
# Sets the million-value run of n^2 + n + 41 (n = 0 to 10^6, values to 10^12) beside PARI/GP's
# isprime over the same values, in one run, alternating the two so both meet the same machine
# load; prints the best time of each and their ratio (ours / PARI's, below 1 is faster).
# Needs gp (the pari-gp package) for this measurement only; the program never uses it.
# Usage: bench/pari_compare.sh [build folder] [rounds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-gen}"
rounds="${2:-3}"
bench="$build/bench/bench_generation"
command -v gp >/dev/null || { echo "gp not found: apt-get install -y pari-gp" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build the target bench_generation" >&2; exit 1; }

best_ours="" best_pari=""
for ((i = 1; i <= rounds; i++)); do
    ours=$("$bench" --benchmark_filter='^MillionValues/' --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"])')
    read -r pari primes < <(gp -q "$here/pari_isprime.gp")
    echo "round $i: ours ${ours} ms, PARI/GP ${pari} ms (${primes} primes)"
    best_ours=$(python3 -c "print(min(x for x in [$ours, ${best_ours:-$ours}]))")
    best_pari=$(python3 -c "print(min(x for x in [$pari, ${best_pari:-$pari}]))")
done
python3 - "$best_ours" "$best_pari" <<'PY'
import sys
ours, pari = map(float, sys.argv[1:])
print(f"best: ours {ours:.0f} ms ({1000001 / ours * 1000:,.0f} values/s), "
      f"PARI/GP isprime {pari:.0f} ms ({1000001 / pari * 1000:,.0f} values/s); "
      f"ratio ours/PARI = {ours / pari:.2f}")
PY
