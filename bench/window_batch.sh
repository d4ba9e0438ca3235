#!/usr/bin/env bash
# The batch as a user runs it, in the real window under Xvfb, beside Math::Prime::Util doing the
# same work (every window of four consecutive seeds classified, the quadratic ones tested for
# n = 0..999: ../shared/peers/mpu_batch_quadratic.pl beside the repository), in one invocation, alternating.
#
# Each round starts the program afresh and drives it with xdotool as a user would: "41, 43, 47,
# 53" and Return (Derive, so Generate is enabled), the seed range "0-100000" typed over the
# sequence box, P, Alt+G (the seed search), then G with no D: 9590 windows derived, the quadratic
# ones run. Timed from the G key to the last moment the program's main thread was busy (its run
# time in /proc/PID/schedstat polled every 5 ms; a 5 ms interval with more than 1 ms of it counts
# as busy, so the caret's blinking does not). The output window's list is then copied with its
# C key and checked line for line against vorlo-cli's batch of the same range before the time is
# trusted. Prints each round, the medians and the ratio to the peer.
#
# Usage: bench/window_batch.sh [build folder] [display number] [rounds] [more build folders...]
#   More build folders (e.g. a build of main) are timed in the same rounds, each in turn.
#   VORLO_BENCH_SHOTS=DIR saves a screenshot after each step of the first round (look at them).
# Needs xvfb, xdotool, xclip and libmath-prime-util-perl (installed here when missing).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
disp="${2:-113}"
rounds="${3:-5}"
shift $(($# < 3 ? $# : 3))
builds=("$build" "$@")
peers="$here/../../shared/peers"
[ -d "$peers" ] || { echo "The peers are not beside the repository: $peers" >&2; exit 1; }

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v xclip >/dev/null || need+=(xclip)
perl -MMath::Prime::Util -e1 2>/dev/null || need+=(libmath-prime-util-perl)
if [ ${#need[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
for b in "${builds[@]}"; do
    for f in "$b/src/vorlo" "$b/src/vorlo-cli"; do
        [ -x "$f" ] || { echo "no $f: build the project first" >&2; exit 1; }
    done
done

python3 - "$disp" "$rounds" "$peers" "${VORLO_BENCH_SHOTS:-}" "${builds[@]}" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

disp, rounds, peers, shots = ":" + sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
builds = sys.argv[5:]
env = dict(os.environ, DISPLAY=disp)


def xdo(*args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True).stdout


def shot(name):
    if shots:
        os.makedirs(shots, exist_ok=True)
        subprocess.run(["import", "-window", "root", f"{shots}/{name}.png"], env=env, check=True)


def busy_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


def wait_idle(pid, quiet=0.3, limit=30.0):
    """Polls until the program has been idle for `quiet` seconds; returns the last busy moment."""
    start = last_busy = time.monotonic()
    was = busy_ns(pid)
    while True:
        time.sleep(0.005)
        now, cpu = time.monotonic(), busy_ns(pid)
        if cpu - was > 1_000_000:
            last_busy = now
        was = cpu
        if now - last_busy >= quiet:
            return last_busy
        if now - start > limit:
            sys.exit(f"the program did not settle within {limit} s")


def window_geometry(win):
    g = dict(line.split("=") for line in xdo("getwindowgeometry", "--shell", win).split())
    return int(g["X"]), int(g["Y"])


def vorlo_once(build, first):
    work = tempfile.mkdtemp()
    prog = subprocess.Popen([f"{build}/src/vorlo"], cwd=work, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(0.5)
        win = xdo("search", "--sync", "--onlyvisible", "--name", "^Vorlo$").split()[0]
        # The window is centred once shown: read its place after it has settled.
        place = window_geometry(win)
        for _ in range(20):
            time.sleep(0.1)
            was, place = place, window_geometry(win)
            if was == place:
                break
        x, y = place
        wait_idle(prog.pid, quiet=0.5)  # start-up and the prime cache
        grab = first and shots
        xdo("type", "--delay", "20", "41, 43, 47, 53")
        xdo("key", "Return")
        wait_idle(prog.pid)
        if grab: shot("1-derived")
        # The sequence box, below the menu bar.
        xdo("mousemove", str(x + 124), str(y + 45), "click", "1")
        time.sleep(0.2)
        xdo("key", "ctrl+a", "Delete")
        xdo("type", "--delay", "20", "0-100000")
        wait_idle(prog.pid)
        if grab: shot("2-range")
        xdo("key", "p")
        time.sleep(0.2)
        xdo("key", "alt+g")
        wait_idle(prog.pid, quiet=0.5)
        if grab: shot("3-seeds")
        start, cpu = time.monotonic(), busy_ns(prog.pid)
        xdo("key", "g")
        end = wait_idle(prog.pid, quiet=1.0)
        cpu = (busy_ns(prog.pid) - cpu) / 1e9
        if grab: shot("4-batch")
        # The output window's lines, by its C key: click into its list, then C.
        wins = xdo("search", "--onlyvisible", "--name", "^Vorlo$").split()
        out = [w for w in wins if w != win]
        if not out:
            sys.exit("no output window after G")
        ox, oy = window_geometry(out[0])
        xdo("mousemove", str(ox + 40), str(oy + 8), "click", "1")
        time.sleep(0.2)
        xdo("key", "c")
        time.sleep(0.3)
        lines = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env,
                               capture_output=True, check=True).stdout
        return end - start, cpu, lines
    finally:
        prog.kill()
        prog.wait()
        if not os.listdir(work):
            os.rmdir(work)


def peer_once():
    start = time.monotonic()
    out = subprocess.run(["perl", f"{peers}/mpu_batch_quadratic.pl"], capture_output=True,
                         text=True, check=True).stdout
    took = time.monotonic() - start
    # The peer skips the windows with a < 0, as the batch does: 333 of them, 131260 primes.
    if "quadratic=333 " not in out or "primes=131260" not in out:
        sys.exit(f"the peer's count is not the expected one: {out}")
    return took


xvfb = subprocess.Popen(["Xvfb", disp, "-screen", "0", "1280x1024x24", "-dpi", "96", "-nolisten",
                         "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    time.sleep(1)
    expected = {}
    for b in builds:
        cli = subprocess.run([f"{b}/src/vorlo-cli", "batch", "0-100000"], capture_output=True,
                             check=True).stdout
        expected[b] = [l.rstrip(b"\r") for l in cli.splitlines()]
    times = {b: [] for b in builds}
    cpus = {b: [] for b in builds}
    peer = []
    for r in range(rounds):
        for b in builds:
            took, cpu, copied = vorlo_once(b, r == 0)
            got = [l.rstrip(b"\r") for l in copied.splitlines()]
            if got != expected[b]:
                sys.exit(f"{b}: the output window's {len(got)} lines differ from vorlo-cli's "
                         f"{len(expected[b])}")
            times[b].append(took)
            cpus[b].append(cpu)
            print(f"round {r + 1}: {b}: {took:.3f} s ({cpu:.3f} s on the processor), "
                  f"{len(got)} lines", flush=True)
        peer.append(peer_once())
        print(f"round {r + 1}: mpu_batch_quadratic.pl: {peer[-1]:.3f} s", flush=True)
    pm = statistics.median(peer)
    print(f"median mpu_batch_quadratic.pl: {pm:.3f} s")
    for b in builds:
        m = statistics.median(times[b])
        print(f"median window batch {b}: {m:.3f} s ({statistics.median(cpus[b]):.3f} s on the "
              f"processor), ratio to the peer {m / pm:.2f} (bar <= 1.0)")
finally:
    xvfb.kill()
    xvfb.wait()
PY
