#!/usr/bin/env bash
# vorlo-cli batch beside the plain batch of bench/batch_limit and Math::Prime::Util doing the same
# work (every window of four consecutive seeds below 100000 classified, the quadratic ones with
# a > 0 tested for n = 0 to 999: ../shared/peers/mpu_batch_quadratic.pl), in one invocation, each
# job once per round in turn so all meet the same machine load; then the peak memory of batches
# of growing seed lists (/usr/bin/time -v). Every job's count is checked before its time is
# trusted: 9589 windows, 333 quadratic, 131260 primes, vorlo-cli's 333 lines.
#
# Usage: bench/batch_compare.sh [build folder] [rounds] [more build folders...]
#   More build folders (e.g. a build of main) are timed in the same rounds.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
rounds="${2:-7}"
shift $(($# < 2 ? $# : 2))
builds=("$build" "$@")
peers="$here/../../shared/peers"

perl -MMath::Prime::Util -e1 2>/dev/null || {
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends libmath-prime-util-perl
}
[ -x "$build/bench/batch_limit" ] || { echo "no $build/bench/batch_limit: build the benchmarks" >&2; exit 1; }
for b in "${builds[@]}"; do
    [ -x "$b/src/vorlo-cli" ] || { echo "no $b/src/vorlo-cli: build the project first" >&2; exit 1; }
done

python3 - "$rounds" "$peers" "$build" "${builds[@]}" <<'PY'
import os, re, statistics, subprocess, sys, time

rounds, peers, first = int(sys.argv[1]), sys.argv[2], sys.argv[3]
builds = sys.argv[4:]
cores = os.cpu_count()
expected = "windows=9589 quadratic=333 primes=131260"


def timed(args):
    t = time.perf_counter()
    r = subprocess.run(args, capture_output=True, text=True, check=True)
    return time.perf_counter() - t, r.stdout


def limit():
    took, out = timed([f"{first}/bench/batch_limit"])
    if not out.startswith(expected):
        sys.exit(f"batch_limit counts otherwise: {out}")
    return took


def peer():
    took, out = timed(["perl", f"{peers}/mpu_batch_quadratic.pl"])
    if out.strip() != expected:
        sys.exit(f"the peer counts otherwise: {out}")
    return took


def cli(build, threads):
    def run():
        args = [f"{build}/src/vorlo-cli", "batch", "0-100000"]
        if threads:
            args += ["--threads", str(threads)]
        took, out = timed(args)
        if len(out.splitlines()) != 333:
            sys.exit(f"{build}: vorlo-cli batch gave {len(out.splitlines())} lines, not 333")
        return took
    return run


jobs = [("batch_limit", limit), ("MPU", peer)]
for b in builds:
    tag = "" if b == first else f" [{b}]"
    jobs += [(f"cli batch 1 thread{tag}", cli(b, 1)), (f"cli batch{tag}", cli(b, 0)),
             (f"cli batch 15 threads{tag}", cli(b, 15))]
times = {name: [] for name, _ in jobs}
for r in range(rounds):
    for name, job in jobs:
        times[name].append(job())
    print(f"round {r + 1}: " + ", ".join(f"{n} {times[n][-1]:.4f} s" for n, _ in jobs), flush=True)
med = {n: statistics.median(t) for n, t in times.items()}
print(f"machine: {cores} cores, load average {os.getloadavg()[0]:.1f}")
for n, _ in jobs:
    print(f"median {n}: {med[n]:.4f} s   ratio to batch_limit {med[n] / med['batch_limit']:.2f}, "
          f"to MPU {med[n] / med['MPU']:.2f}")


def peak(build, seeds, *more):
    r = subprocess.run(["/usr/bin/time", "-v", f"{build}/src/vorlo-cli", "batch", seeds, *more],
                       capture_output=True, text=True)
    kb = re.search(r"Maximum resident set size \(kbytes\): (\d+)", r.stderr)
    return r.returncode, int(kb.group(1)) if kb else -1, len(r.stdout.splitlines())


for b in builds:
    for seeds in ["0-1000", "0-10000", "0-100000", "0-1000000"]:
        for more in [[], ["--non-quadratic"]]:
            status, kb, lines = peak(b, seeds, *more)
            print(f"peak RSS {b}: batch {seeds} {' '.join(more)}: {kb} KB, {lines} lines, "
                  f"status {status}")
PY
