#!/usr/bin/env bash
# vorlo-cli count beside the limit sieve (bench/limit_sieve/), in one invocation: for each
# polynomial, range and thread count the two run in turn, round after round, so both meet the
# same machine load; prints the median of each, their ratio (count / limit sieve, the bar is
# 1.5) and the cost per value. Every run's "Total Primes" and "Most Consecutive Primes" are held
# against the other's before a time is trusted.
#
# Polynomials: n^2 + n + 41, and 3n^2 - 3001n + 7 (a > 1, negative values for n up to 1000).
# Ranges: n = 0 to 10^7 - 1, 10^8 - 1, 10^9 - 1; one thread and every core.
# Usage: bench/count_compare.sh [build folder] [rounds] [largest exponent, 7 to 9]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
rounds="${2:-3}"
top="${3:-9}"
for f in "$build/src/vorlo-cli" "$build/bench/limit_sieve"; do
    [ -x "$f" ] || { echo "no $f: build the project (benchmarks on) first" >&2; exit 1; }
done

python3 - "$build" "$rounds" "$top" <<'PY'
import os, re, statistics, subprocess, sys, time

build, rounds, top = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
cli, limit = f"{build}/src/vorlo-cli", f"{build}/bench/limit_sieve"
cores = os.cpu_count()
polys = [("n^2 + n + 41", (1, 1, 41)), ("3n^2 - 3001n + 7", (3, -3001, 7))]

def timed(args):
    t = time.perf_counter()
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    return time.perf_counter() - t, out

def counts(text):
    p = re.search(r"^Total Primes: (\d+)", text, re.M)
    r = re.search(r"^Most Consecutive Primes: (\d+)", text, re.M)
    return (int(p.group(1)), int(r.group(1)))

rows = []
for e in range(7, top + 1):
    n = 10 ** e - 1
    for name, (a, b, c) in polys:
        for threads in (1, cores):
            jobs = {"count": [cli, "count", name, "--to", str(n), "--threads", str(threads)],
                    "limit": [limit, str(a), str(b), str(c), str(n), str(threads)]}
            times = {k: [] for k in jobs}
            seen = {}
            for r in range(rounds):
                for k, args in jobs.items():
                    s, out = timed(args)
                    times[k].append(s)
                    seen[k] = counts(out)
            if seen["count"] != seen["limit"]:
                raise SystemExit(f"{name} to {n}: count {seen['count']} but the limit sieve {seen['limit']}")
            mc, ml = statistics.median(times["count"]), statistics.median(times["limit"])
            rows.append((name, n, threads, mc, ml, seen["count"][0]))
            print(f"{name:18} --to {n:>10} {threads:>2} threads: count {mc:7.3f} s, "
                  f"limit {ml:7.3f} s, ratio {mc / ml:5.2f} (bar 1.5), "
                  f"{mc * threads / (n + 1) * 1e9:6.2f} core-ns per value, primes {seen['count'][0]}",
                  flush=True)
PY
