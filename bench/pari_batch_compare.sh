#!/usr/bin/env bash
# Sets the batch analysis of the full seed range ('0-100000' with D: about 9590 windows, each a
# derivation, eleven term evaluations and a run of 1000 values) beside PARI/GP counting the
# primes among the same 9.6 million values, in one run, alternating the two so both meet the
# same machine load; prints the best time of each and their ratio (ours / PARI's, below 1 is
# faster).
# Needs gp (the pari-gp package) for this measurement only; the program never uses it.
# Usage: bench/pari_batch_compare.sh [build folder] [rounds]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build-batch}"
rounds="${2:-3}"
bench="$build/bench/bench_batch"
command -v gp >/dev/null || { echo "gp not found: apt-get install -y pari-gp" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench: build the target bench_batch" >&2; exit 1; }

times="$(mktemp)"
trap 'rm -f "$times"' EXIT
for ((i = 1; i <= rounds; i++)); do
    "$bench" --benchmark_filter='^BM_BatchFullRange' --benchmark_format=json 2>/dev/null |
        python3 -c 'import json,sys
b = json.load(sys.stdin)["benchmarks"][0]
print("ours", b["real_time"], int(b["windows"]), int(b["lines"]))' >>"$times"
    read -r pari primes windows < <(gp -q "$here/pari_batch.gp")
    echo "PARI $pari $windows $primes" >>"$times"
    echo "round $i:" $(tail -2 "$times" | tr '\n' ' ')
done
python3 - "$times" <<'PY'
import sys
best, info = {}, {}
for line in open(sys.argv[1]):
    name, ms, *rest = line.split()
    best[name] = min(float(ms), best.get(name, float("inf")))
    info[name] = rest
ours, pari = best["ours"], best["PARI"]
windows, lines = info["ours"]
print(f"best: ours {ours:.0f} ms ({windows} windows, {lines} summary lines), "
      f"PARI/GP {pari:.0f} ms ({info['PARI'][0]} windows, {info['PARI'][1]} primes)")
print(f"ratio ours / PARI = {ours / pari:.2f}")
PY
