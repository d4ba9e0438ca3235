#!/usr/bin/env bash
# scripts/slurm-count.sh on a real Slurm cluster of one node, started here on loopback: munged,
# slurmctld and slurmd with a generated slurm.conf and munge key, every file of theirs in a
# temporary folder. A count of 10^8 values as an 8-task array job, compared byte for byte with
# the single run; a task cancelled with scancel while it runs, submitted again and merged
# whole; a task that keeps failing, given up after its retries; arguments vorlo-cli refuses,
# not retried. Whatever the test started is stopped on every way out, and a watcher cleans up
# after a test killed outright. Usage: slurm.sh PATH-TO-VORLO-CLI   (exit 77: skipped)
set -euo pipefail
cli="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/slurm-count.sh"
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
# Past this the test stops itself (each step below is bounded well within it).
limit=300

[ "$(id -u)" -eq 0 ] || skip "needs root: slurmd starts every job as its owner"
for tool in munged mungekey slurmctld slurmd sbatch squeue scancel scontrol sinfo; do
    command -v "$tool" >/dev/null || skip "$tool is missing: scripts/setup.sh --cluster installs it"
done

tmp="$(mktemp -d)"
# munged wants its socket's folder open to all and its key's folder to root alone.
chmod 755 "$tmp"
mkdir -m 700 "$tmp/key"
mkdir -m 755 "$tmp/run"
mkdir "$tmp/state" "$tmp/spool" "$tmp/log" "$tmp/pids"
# Only this cluster's configuration: nothing of a Slurm job the test may itself run in.
unset "${!SLURM_@}" "${!SBATCH_@}" "${!SQUEUE_@}" "${!SINFO_@}"
export SLURM_CONF="$tmp/slurm.conf"

# --- stopping everything -----------------------------------------------------------------

# Ends what the test started, each by the pid recorded at its start: the runs of the script
# first (each cancels its job while the controller still answers), then the daemons; last, any
# process still working in the temporary folder (a batch step outliving its slurmd).
running() {  # running PID: alive, and not a zombie no one reaps
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [[ "$state" != Z* ]]
}
stop() {  # stop PID-FILE...: TERM, up to 10 s to end, then KILL
    local file pid pids=() left
    for file in "$@"; do
        [ -e "$file" ] && pids+=("$(cat "$file")")
    done
    [ ${#pids[@]} -gt 0 ] || return 0
    kill -TERM "${pids[@]}" 2>/dev/null
    for _ in $(seq 50); do
        left=0
        for pid in "${pids[@]}"; do running "$pid" && left=1; done
        [ "$left" -eq 1 ] || break
        sleep 0.2
    done
    kill -KILL "${pids[@]}" 2>/dev/null
    rm -f "$@"
}
stop_all() {
    local pid swept=()
    stop "$tmp"/pids/script-*
    stop "$tmp"/pids/slurmd
    stop "$tmp"/pids/slurmctld "$tmp"/pids/munged
    for pid in /proc/[0-9]*; do
        pid=${pid#/proc/}
        [[ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" == "$tmp"* ]] || continue
        [ "$pid" -eq $$ ] || swept+=("$pid")
    done
    [ ${#swept[@]} -eq 0 ] || kill -KILL "${swept[@]}" 2>/dev/null
    # What was killed last may still be closing its files in the folder.
    for _ in $(seq 10); do
        rm -rf "$tmp" 2>/dev/null && return 0
        sleep 0.5
    done
    echo "could not remove $tmp" >&2
}
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    set +e
    stop "$tmp"/pids/script-*
    if [ -e "$tmp/pids/slurmctld" ]; then
        timeout 10 scancel --quiet --user=root 2>/dev/null
        for _ in $(seq 50); do
            [ -z "$(timeout 5 squeue -h -o %i 2>/dev/null)" ] && break
            sleep 0.2
        done
    fi
    [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || show_logs
    stop_all
    kill "$watcher" 2>/dev/null
    exit "$status"
}
show_logs() {  # munged logs to its standard error when in the foreground, Slurm to its files
    local f
    for f in "$tmp"/log/munged.out "$tmp"/log/slurmctld.log "$tmp"/log/slurmd.log; do
        [ -s "$f" ] || continue
        echo "--- the end of $f" >&2
        tail -n 15 "$f" >&2
    done
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The watcher: stops the test past its limit, and cleans up if the test was killed outright.
test_pid=$$
(
    exec >/dev/null 2>&1 </dev/null
    waited=0
    while kill -0 "$test_pid"; do
        sleep 1
        waited=$((waited + 1))
        [ "$waited" -ne "$limit" ] || kill -TERM "$test_pid"
    done
    [ ! -d "$tmp" ] || stop_all
) &
watcher=$!

# --- the cluster -------------------------------------------------------------------------

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
free_port() {  # a port nothing listens on, and the next one, below the ephemeral ports
    local port
    while true; do
        port=$((20000 + RANDOM % 10000))
        listening "$port" || listening $((port + 1)) || break
    done
    echo "$port"
}

write_config() {  # write_config PORT: slurmctld on PORT, slurmd on PORT + 1
    cat >"$SLURM_CONF" <<EOF
ClusterName=vorlotest
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$1
SlurmdPort=$(($1 + 1))
CommunicationParameters=NoInAddrAny
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$tmp/run/munge.socket
StateSaveLocation=$tmp/state
SlurmdSpoolDir=$tmp/spool
SlurmctldPidFile=$tmp/run/slurmctld.pid
SlurmdPidFile=$tmp/run/slurmd.pid
SlurmctldLogFile=$tmp/log/slurmctld.log
SlurmdLogFile=$tmp/log/slurmd.log
MailProg=$(type -P true)
# No cgroups: processes followed through /proc, no binding of tasks to cores.
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
KillWait=2
# Eight CPUs whatever the machine has: eight tasks at once, on fewer cores only slower.
SlurmdParameters=config_overrides
NodeName=vorlo-node NodeHostname=localhost NodeAddr=127.0.0.1 CPUs=8 RealMemory=2000 State=UNKNOWN
PartitionName=test Nodes=vorlo-node Default=YES MaxTime=INFINITE State=UP
EOF
}

start() {  # start NAME COMMAND...: in the temporary folder, its pid recorded
    local name=$1
    shift
    (cd "$tmp" && exec "$@" >"$tmp/log/$name.out" 2>&1 </dev/null) &
    echo $! >"$tmp/pids/$name"
}

until_true() {  # until_true SECONDS WHAT COMMAND...: polls COMMAND until it succeeds
    local tries=$(($1 * 5)) what=$2
    shift 2
    for _ in $(seq "$tries"); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    fail "$what after $((tries / 5)) s"
}
node_idle() { [ "$(sinfo -h -n vorlo-node -o %T)" = idle ]; }

mungekey --create --keyfile="$tmp/key/munge.key"
start munged munged --foreground --key-file="$tmp/key/munge.key" \
    --socket="$tmp/run/munge.socket" --pid-file="$tmp/run/munged.pid" \
    --log-file="$tmp/log/munged.log" --seed-file="$tmp/key/munged.seed"
until_true 30 "munged is not answering" munge --socket="$tmp/run/munge.socket" --no-input
write_config "$(free_port)"
start slurmctld slurmctld -D
until_true 60 "slurmctld is not answering" scontrol ping
start slurmd slurmd -D -N vorlo-node
until_true 60 "the node is not idle" node_idle
echo "ok: a one-node cluster on loopback ($(sinfo -h -o '%P %D %c %T'))"

# --- the counts --------------------------------------------------------------------------

job=("n^2 + n + 41" --to 99999999)  # n = 0 to 10^8 - 1: 10^8 values
"$cli" count "${job[@]}" >"$tmp/whole"
echo "ok: the single run ($(grep '^Total Primes' "$tmp/whole"))"

# start_script NAME WORK SCRIPT-ARGUMENTS...: the script on the work folder WORK, in the
# background, its output and messages in NAME.out and NAME.err; finish NAME waits for it and
# leaves its status in NAME.status; through_slurm is the two.
start_script() {
    local name=$1 work=$2
    shift 2
    timeout 200 "$script" --poll 1 --max-wait 180 --work "$tmp/$work.work" "$@" \
        >"$tmp/$name.out" 2>"$tmp/$name.err" &
    echo $! >"$tmp/pids/script-$name"
}
finish() {
    local status=0
    wait "$(cat "$tmp/pids/script-$1")" || status=$?
    rm -f "$tmp/pids/script-$1"
    echo "$status" >"$tmp/$1.status"
}
through_slurm() {
    start_script "$@"
    finish "$1"
}
ended_with() {  # ended_with NAME STATUS WHY
    [ "$(cat "$tmp/$1.status")" -eq "$2" ] || { cat "$tmp/$1.err" >&2; fail "$3"; }
}
logs_of() { find "$tmp/$1.work/logs" -name "task-$2.*.log" | wc -l; }

# The array job of 8 tasks, merged: the single run byte for byte.
through_slurm plain plain --tasks 8 --cli "$cli" "${job[@]}"
ended_with plain 0 "the array job failed"
cmp "$tmp/whole" "$tmp/plain.out" || fail "the merged array job differs from the single run"
for k in $(seq 8); do [ "$(logs_of plain "$k")" -eq 1 ] || fail "task $k ran more than once"; done
echo "ok: 8 tasks merged, the single run byte for byte"

# The same command on the same work folder: the parts are there, nothing is submitted.
through_slurm again plain --tasks 8 --cli "$cli" "${job[@]}"
ended_with again 0 "the finished job failed when run again"
cmp "$tmp/whole" "$tmp/again.out" || fail "the finished job run again differs"
if grep -q submitted "$tmp/again.err"; then fail "a finished job was submitted again"; fi
grep -q "the 8 parts are in .* already" "$tmp/again.err" || fail "the run again says nothing"
# Another job in that folder is refused, and the folder left as it was.
through_slurm other plain --tasks 4 --cli "$cli" "${job[@]}"
ended_with other 2 "a work folder holding another job was taken"
grep -q "holds the parts of another job" "$tmp/other.err" || fail "no reason for the refusal"
cmp -s "$tmp/whole" "$tmp/plain.work/count.txt" || fail "the other job touched the folder"
echo "ok: a finished job is not run again; a folder of another job is refused"

# Task 3 held on its first attempt (a stand-in for vorlo-cli that counts its chunk into the
# task's checkpoint file but leaves no part, then waits), cancelled with scancel while it runs,
# submitted again, and the merge whole; the second attempt takes the pieces from the file.
cat >"$tmp/held-cli" <<EOF
#!/usr/bin/env bash
if [[ " \$* " == *" --chunk 3/8 "* ]] && mkdir "$tmp/held" 2>/dev/null; then
    "$cli" "\$@" >/dev/null 2>&1
    echo "\$SLURM_ARRAY_JOB_ID" >"$tmp/held/job.new" && mv "$tmp/held/job.new" "$tmp/held/job"
    sleep 150
elif [[ " \$* " == *" --chunk 3/8 --checkpoint checkpoints/task-3.ckpt "* ]] &&
    [ -s checkpoints/task-3.ckpt ]; then
    touch "$tmp/held/again-with-its-file"
fi
exec "$cli" "\$@"
EOF
chmod +x "$tmp/held-cli"
start_script cancel cancel --tasks 8 --checkpoints --cli "$tmp/held-cli" "${job[@]}"
until_true 60 "task 3 never started" test -s "$tmp/held/job"
held="$(cat "$tmp/held/job")_3"
[ "$(squeue -h -j "$held" -o %T)" = RUNNING ] || fail "task 3 is not running"
kept="$tmp/cancel.work/checkpoints/task-3.ckpt"
[ "$(wc -l <"$kept")" -ge 2 ] || fail "task 3 kept no pieces in its checkpoint file"
scancel "$held"
finish cancel
[ -f "$tmp/held/again-with-its-file" ] ||
    fail "the second attempt of task 3 was not given its checkpoint file"
ended_with cancel 0 "the array job with a cancelled task failed"
cmp "$tmp/whole" "$tmp/cancel.out" || fail "the merge after the cancelled task differs"
grep -q "task 3 of job .* left no part (CANCELLED" "$tmp/cancel.err" ||
    fail "the cancelled task is not reported"
grep -q "submitting again: task(s) 3 " "$tmp/cancel.err" || fail "task 3 was not submitted again"
[ "$(logs_of cancel 3)" -eq 2 ] || fail "task 3 did not run twice"
[ "$(logs_of cancel 5)" -eq 1 ] || fail "a finished task ran again"
echo "ok: task 3 cancelled by scancel while running, submitted again, merged whole"

# A task that fails on every attempt: given up after --retries, no count, status 1.
cat >"$tmp/failing-cli" <<EOF
#!/usr/bin/env bash
[[ " \$* " != *" --chunk 2/4 "* ]] || { echo "task 2 always fails" >&2; exit 1; }
exec "$cli" "\$@"
EOF
chmod +x "$tmp/failing-cli"
through_slurm failing failing --tasks 4 --retries 1 --cli "$tmp/failing-cli" \
    "n^2 - n + 41" --to 99999
ended_with failing 1 "a task failing throughout did not fail the job"
[ ! -s "$tmp/failing.out" ] || fail "a failed job printed a count"
grep -q "task(s) 2 left no part after 2 attempt(s)" "$tmp/failing.err" || fail "no reason given"
grep -q "task 2 always fails" "$tmp/failing.err" || fail "the task's log is not shown"
[ "$(logs_of failing 2)" -eq 2 ] || fail "the failing task did not run exactly twice"
echo "ok: a task failing throughout, given up after one retry"

# Arguments vorlo-cli refuses: the same for every task, so nothing is submitted again.
through_slurm refused refused --tasks 2 --cli "$cli" "n^2 + 1" --to many
ended_with refused 2 "refused arguments did not end the job with status 2"
grep -q "vorlo-cli refused the count's arguments: vorlo-cli count: --to" "$tmp/refused.err" ||
    fail "no reason given"
if grep -q "submitting again" "$tmp/refused.err"; then fail "refused arguments were retried"; fi
echo "ok: arguments vorlo-cli refuses end the job at once"
