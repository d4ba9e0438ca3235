#!/usr/bin/env bash
# The run engine beside its peers, in one invocation: Vorlo's headless window runs (the Form1
# path on the headless platform, as the benchmarks drive it) and vorlo-cli, against Perl's
# Math::Prime::Util and PARI/GP on the same work, every job once per round in turn so all of
# them meet the same machine load; prints the median of each and the ratios the run engine is
# held to. The peers are installed here when missing (for this measurement only; the program
# never uses them). Every job's count is checked before its time is trusted.
#
# Jobs: G7 = n^2 + n + 41 for n = 0 to 10^7 (values to 10^14); M = the same to 10^6; B = the
# batch over the seeds below 100000 with D (every window run for n = 0 to 999); R500 = the same
# polynomial's random sample in the window, 500 draws per block of 1000 n up to n = 10^6.
# Usage: bench/engine_compare.sh [build folder] [rounds] [--long | --window]
#   --long adds count to 10^9 (once); --window adds G7 in the real window under Xvfb
#   (bench/window_g7.sh, display :113 unless VORLO_BENCH_DISPLAY names another).
#   VORLO_BENCH_BEFORE=FOLDER times a second build (e.g. one of an earlier commit) in the same
#   rounds, its jobs named "before: ...", and prints its ratios beside the first build's.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
rounds="${2:-5}"
long="${3:-}"
peers="$here/../../shared/peers"
[ -d "$peers" ] || { echo "The peers are not beside the repository: $peers" >&2; exit 1; }

need=()
perl -MMath::Prime::Util -e1 2>/dev/null || need+=(libmath-prime-util-perl)
command -v gp >/dev/null || need+=(pari-gp)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
for f in "$build/src/vorlo-cli" "$build/bench/bench_generation" "$build/bench/bench_batch" "$build/bench/limit_sieve"; do
    [ -x "$f" ] || { echo "no $f: build the project (benchmarks on) first" >&2; exit 1; }
done

python3 - "$build" "$peers" "$here" "$rounds" "$long" "${VORLO_BENCH_BEFORE:-}" <<'PY'
import json, os, re, statistics, subprocess, sys, tempfile, time

build, peers, here, rounds, long_ = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
before = sys.argv[6]
out = tempfile.mktemp(suffix=".txt")
cores = os.cpu_count()

def bench(binary, name):
    """A Google Benchmark of the project: its real time in seconds, and its label."""
    def run():
        r = subprocess.run([binary, f"--benchmark_filter={name}", "--benchmark_format=json"],
                           capture_output=True, text=True, check=True)
        b = json.loads(r.stdout)["benchmarks"][0]
        if b.get("error_occurred"): raise SystemExit(f"{name}: {b.get('error_message')}")
        return b["real_time"] / 1000.0, b.get("label", "") + " " + json.dumps(
            {k: v for k, v in b.items() if k in ("lines", "windows")})
    return run

def has(binary, name):
    """Whether the binary has that benchmark (an earlier build may not have every one)."""
    r = subprocess.run([binary, "--benchmark_list_tests", f"--benchmark_filter={name}"],
                       capture_output=True, text=True)
    return r.returncode == 0 and r.stdout.strip() != ""

def process(args, **kw):
    """A process timed from start to end: its wall time in seconds and its output."""
    def run():
        t = time.perf_counter()
        r = subprocess.run(args, capture_output=True, text=True, check=True, **kw)
        return time.perf_counter() - t, r.stdout
    return run

def from_output(args, pattern):
    """A peer that prints its own time in milliseconds first (PARI's getabstime)."""
    def run():
        r = subprocess.run(args, capture_output=True, text=True, check=True)
        ms, rest = r.stdout.split(None, 1)
        return float(ms) / 1000.0, rest
    return run

G7 = "n^2 + n + 41"
def project_jobs(build, prefix):
    cli = f"{build}/src/vorlo-cli"
    jobs = [
    ("window G7 +file", bench(f"{build}/bench/bench_generation", "TenMillionValuesToFile/"), "2208197"),
    ("window M", bench(f"{build}/bench/bench_generation", "^MillionValues/"), "261081"),
    ("window R500 +file", bench(f"{build}/bench/bench_generation", "RandomHalfMillionToFile/"), "130189"),
    ("window B", bench(f"{build}/bench/bench_batch", "BM_BatchFullRange"), "lines"),
    ("cli count G7 1 thread", process([cli, "count", G7, "--to", "10000000", "--threads", "1"]), "2208197"),
    (f"cli count G7 {cores} threads", process([cli, "count", G7, "--to", "10000000"]), "2208197"),
    ("cli run G7 -o 1 thread", process([cli, "run", G7, "--end-with", "100000000000000", "-o", out, "--threads", "1"]), ""),
    (f"cli run G7 -o {cores} threads", process([cli, "run", G7, "--end-with", "100000000000000", "-o", out]), ""),
    (f"cli batch B {cores} threads", process([cli, "batch", "0-100000", "--non-quadratic"]), ""),
    ("limit sieve G7 1 thread", process([f"{build}/bench/limit_sieve", "1", "1", "41", "10000000", "1"]), "Total Primes: 2208197"),
    ]
    if long_ == "--long":
        jobs.append(("cli count 10^9", process([cli, "count", G7, "--to", "1000000000"]), "Total Primes"))
    if long_ == "--window":
        display = os.environ.get("VORLO_BENCH_DISPLAY", "113")
        def window_g7():
            r = subprocess.run([f"{here}/window_g7.sh", build, display], capture_output=True,
                               text=True, check=True)
            return float(r.stdout.split()[2]), r.stdout
        jobs.insert(1, ("real window G7 +file", window_g7, "Primes: 2208197"))
    missing = {n for n, (binary, f) in {
        "window G7 +file": (f"{build}/bench/bench_generation", "TenMillionValuesToFile/"),
        "window M": (f"{build}/bench/bench_generation", "^MillionValues/"),
        "window R500 +file": (f"{build}/bench/bench_generation", "RandomHalfMillionToFile/"),
        "window B": (f"{build}/bench/bench_batch", "BM_BatchFullRange"),
    }.items() if not has(binary, f)}
    return [(prefix + n, run, expect) for n, run, expect in jobs if n not in missing]

jobs = project_jobs(build, "") + (project_jobs(before, "before: ") if before else []) + [
    ("MPU G7", process(["perl", f"{peers}/mpu_g7.pl"]), "primes=2208197"),
    ("MPU B", process(["perl", f"{peers}/mpu_batch_all.pl"]), ""),
    ("PARI M", from_output(["gp", "-q", f"{here}/pari_isprime.gp"], ""), "261081"),
    (f"PARI parsum G7", process(["gp", "-q", f"{peers}/pari_g7_parallel.gp"]), "primes=2208197"),
]

times = {name: [] for name, _, _ in jobs}
for r in range(rounds):
    for name, run, expect in jobs:
        if name.endswith("cli count 10^9") and r > 0: continue
        seconds, text = run()
        if expect and expect not in text:
            raise SystemExit(f"{name}: its output lacks '{expect}':\n{text[:500]}")
        times[name].append(seconds)
    print(f"round {r + 1}: " + ", ".join(f"{n} {t[-1]:.2f}" for n, t in times.items() if t), flush=True)
if os.path.exists(out): os.remove(out)

med = {n: statistics.median(t) for n, t in times.items() if t}
SIEVE = "limit sieve G7 1 thread"  # bench/limit_sieve on G7, run above beside the others
print()
print(f"{'job':34} {'median s':>9}")
for n, m in med.items(): print(f"{n:34} {m:9.3f}")
print()
def ratio(label, a, b, bar):
    if a in med and b in med:
        den = med[b]
        print(f"{label:58} {med[a] / den:6.2f}   (bar {bar})")
PEERS = ("MPU G7", "MPU B", "PARI M", "PARI parsum G7")
for prefix in [""] + (["before: "] if before else []):
    if before: print(f"-- {prefix or 'this build: '}{before if prefix else build}")
    P = lambda n: n if n in PEERS else prefix + n
    ratio("window G7 +file / MPU G7", P("window G7 +file"), "MPU G7", "<= 0.3")
    ratio("real window G7 +file / MPU G7", P("real window G7 +file"), "MPU G7", "<= 0.4")
    ratio("real window G7 +file / window G7 +file", P("real window G7 +file"), P("window G7 +file"), "<= 1.3")
    ratio("window G7 +file / limit sieve G7 1 thread", P("window G7 +file"), P(SIEVE), "<= 2.5")
    ratio("window B / MPU B", P("window B"), "MPU B", "<= 0.5")
    ratio("window M / PARI M", P("window M"), "PARI M", "<= 0.25")
    ratio("cli count G7 1 thread / limit sieve G7 1 thread", P("cli count G7 1 thread"), P(SIEVE), "<= 1.5")
    ratio(f"cli count G7 {cores} threads / PARI parsum G7", P(f"cli count G7 {cores} threads"), "PARI parsum G7", "<= 0.25")
    ratio("cli run G7 -o 1 thread / MPU G7", P("cli run G7 -o 1 thread"), "MPU G7", "<= 1")
    ratio(f"cli batch B / MPU B", P(f"cli batch B {cores} threads"), "MPU B", "-")
    print(f"{'cli count G7 all cores (s)':58} {med[P(f'cli count G7 {cores} threads')]:6.2f}   (bar <= 0.15)")
    print(f"{'cli run G7 -o all cores (s)':58} {med[P(f'cli run G7 -o {cores} threads')]:6.2f}   (bar <= 2)")
    if P("cli count 10^9") in med: print(f"{'cli count 10^9 (s)':58} {med[P('cli count 10^9')]:6.2f}   (bar <= 60)")
PY
