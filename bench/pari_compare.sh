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

# Per round: the whole run, the primality test alone over the same values, then PARI/GP.
times="$(mktemp)"
trap 'rm -f "$times"' EXIT
for ((i = 1; i <= rounds; i++)); do
    "$bench" --benchmark_filter='^Million(Values|PrimeTests)/' --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys
for b in json.load(sys.stdin)["benchmarks"]: print(b["name"].split("/")[0], b["real_time"])' \
        >>"$times"
    read -r pari primes < <(gp -q "$here/pari_isprime.gp")
    echo "PARI $pari" >>"$times"
    echo "round $i:" $(tail -3 "$times" | tr '\n' ' ') "(PARI found $primes primes)"
done
python3 - "$times" <<'PY'
import sys
best = {}
for line in open(sys.argv[1]):
    name, ms = line.split()
    best[name] = min(float(ms), best.get(name, float("inf")))
run, tests, pari = best["MillionValues"], best["MillionPrimeTests"], best["PARI"]
rate = lambda ms: f"{1000001 / ms * 1000:,.0f} values/s"
print(f"best: whole run {run:.0f} ms ({rate(run)}), testPrime alone {tests:.0f} ms ({rate(tests)}), "
      f"PARI/GP isprime {pari:.0f} ms ({rate(pari)})")
print(f"ratio whole run / PARI = {run / pari:.2f}; testPrime alone / PARI = {tests / pari:.2f}")
PY
