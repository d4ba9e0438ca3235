#!/usr/bin/env bash
# Runs `vorlo-cli count` on a Slurm cluster as one array job: task K of M computes
# `--chunk K/M`, the tasks that leave no part (failed, cancelled, out of time, lost with their
# node) are submitted again, and once every part is there `vorlo-cli merge` joins them and the
# whole job's output goes to standard output. The parts are kept as vorlo-cli wrote them; this
# script never looks inside one.
set -euo pipefail
me=slurm-count
repo="$(cd "$(dirname "$0")/.." && pwd)"

usage() {
    cat <<'EOF'
Usage: scripts/slurm-count.sh [OPTIONS] (EQUATION | --coefficients A B C) --to N

Runs `vorlo-cli count` as a Slurm array job of M tasks (task K computes --chunk K/M on
--cpus-per-task threads), submits again the tasks that left no part, merges the parts and
prints the count. Every argument that is not an option below goes to `vorlo-cli count`.

  --tasks M           slices, one array task each (default 16)
  --work DIR          the work folder, on a file system every node shares
                      (default ./vorlo-count.work); running the same command again with
                      the same folder goes on from the parts already finished
  --cli PATH          vorlo-cli as the nodes run it (default: vorlo-cli on PATH, else the
                      repository's build/src/vorlo-cli)
  --cpus-per-task N   cores (and count's threads) per task (default 1)
  --mem SIZE          memory per task, as sbatch --mem takes it (default: the cluster's)
  --time LIMIT        time limit per task, as sbatch --time takes it (default: the cluster's)
  --partition NAME    the partition (default: the cluster's)
  --name NAME         the job's name (default vorlo-count)
  --sbatch-arg ARG    one more argument for sbatch, such as --sbatch-arg=--account=abc
                      (repeatable)
  --retries R         times a task that left no part is submitted again (default 2)
  --checkpoints       each task keeps a checkpoint file in the work folder (count's
                      --checkpoint), so a task stopped by its time limit, scancel or a lost
                      node goes on from its finished pieces when it is submitted again
                      (counts the counting engine takes: whole coefficients)
  --poll SECONDS      seconds between looks at the queue (default 10)
  --max-wait SECONDS  give up and cancel the job after this long (default 0: no limit)
  -h, --help          this text

Exit status: 0 with the count on standard output; 1 when the job failed (tasks that still
left no part after the retries, a refused merge, a lost controller, --max-wait); 2 for bad
arguments, the script's or vorlo-cli's; 130, 143 or 129 when stopped by Ctrl+C, SIGTERM or
SIGHUP (the job is cancelled, the finished parts are kept).
EOF
}

say() { echo "$me: $*" >&2; }
die() {  # die STATUS MESSAGE
    local status=$1
    shift
    say "$*"
    exit "$status"
}
usage_error() {
    say "$*"
    say "see scripts/slurm-count.sh --help"
    exit 2
}

# --- the arguments -----------------------------------------------------------------------

tasks=16 work=./vorlo-count.work cli="" cpus=1 mem="" time_limit="" partition=""
name=vorlo-count retries=2 poll=10 max_wait=0 checkpoints=0
sbatch_extra=() count_args=()

need_value() {  # need_value OPTION REMAINING-ARGUMENT-COUNT
    [ "$2" -ge 2 ] || usage_error "$1 needs a value"
}
whole() {  # whole OPTION VALUE MINIMUM: VALUE is a whole number >= MINIMUM
    if ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt "$3" ]; then
        usage_error "$1 needs a whole number from $3 up, not '$2'"
    fi
}

read_arguments() {
    local option value
    while [ $# -gt 0 ]; do
        option=$1
        case "$option" in
            -h | --help) usage; exit 0 ;;
            --checkpoints) checkpoints=1; shift; continue ;;
            --) shift; count_args+=("$@"); return ;;
            --*=*) value=${option#*=}; option=${option%%=*}; shift ;;
            --tasks | --work | --cli | --cpus-per-task | --mem | --time | --partition | --name | \
                --sbatch-arg | --retries | --poll | --max-wait)
                need_value "$option" $#; value=$2; shift 2 ;;
            *) count_args+=("$option"); shift; continue ;;
        esac
        case "$option" in
            --tasks) tasks=$value ;;
            --work) work=$value ;;
            --cli) cli=$value ;;
            --cpus-per-task) cpus=$value ;;
            --mem) mem=$value ;;
            --time) time_limit=$value ;;
            --partition) partition=$value ;;
            --name) name=$value ;;
            --sbatch-arg) sbatch_extra+=("$value") ;;
            --retries) retries=$value ;;
            --poll) poll=$value ;;
            --max-wait) max_wait=$value ;;
            *) count_args+=("$option=$value") ;;  # count's own --option=value
        esac
    done
}

check_arguments() {
    whole --tasks "$tasks" 1
    whole --cpus-per-task "$cpus" 1
    whole --retries "$retries" 0
    whole --poll "$poll" 1
    whole --max-wait "$max_wait" 0
    [ -n "$work" ] || usage_error "--work needs a folder"
    [ ${#count_args[@]} -gt 0 ] || usage_error "missing the count: EQUATION --to N"
    local a
    for a in "${count_args[@]}"; do
        case "$a" in
            --chunk | --chunk=* | --threads | --threads=* | --checkpoint | --checkpoint=*)
                usage_error "$a is set for each task (--tasks, --cpus-per-task), not given" ;;
        esac
    done
}

# vorlo-cli by an absolute path, the same on every node of a shared file system.
find_cli() {
    if [ -z "$cli" ]; then
        cli=$(command -v vorlo-cli || true)
        [ -n "$cli" ] || cli="$repo/build/src/vorlo-cli"
    elif [[ "$cli" != */* ]]; then
        cli=$(command -v "$cli" || echo "$cli")
    fi
    if [ ! -f "$cli" ] || [ ! -x "$cli" ]; then
        usage_error "no vorlo-cli at '$cli': give --cli PATH"
    fi
    cli="$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")"
}

for tool in sbatch squeue scancel scontrol; do
    command -v "$tool" >/dev/null || die 1 "$tool is not on PATH: this host is no Slurm client"
done

read_arguments "$@"
check_arguments
find_cli

# --- the work folder ---------------------------------------------------------------------

# The job a work folder holds, as one line: a folder holding another job is never written to.
job_line="$(printf '%q ' count "${count_args[@]}")--tasks $tasks"

open_work() {
    if [ -e "$work" ] && [ ! -d "$work" ]; then usage_error "'$work' is not a folder"; fi
    mkdir -p "$work" || die 1 "cannot make the work folder '$work'"
    work="$(cd "$work" && pwd)"
    if [ -f "$work/job" ]; then
        [ "$(cat "$work/job")" = "$job_line" ] ||
            usage_error "$work holds the parts of another job ($(cat "$work/job")):" \
                "give another --work, or remove that folder"
    elif [ -n "$(ls -A "$work")" ]; then
        usage_error "$work is not empty and holds no job of this script: give another --work"
    else
        echo "$job_line" >"$work/job"
    fi
    mkdir -p "$work/parts" "$work/logs" "$work/status" "$work/checkpoints"
    exec 9>"$work/lock"
    flock -n 9 || die 1 "$work is in use by another $me"
}

# The batch script every task runs, in the work folder: the part is written under a name of
# its own and takes its final name only when vorlo-cli ended well, so a part in parts/ is
# always whole, whatever killed the task.
write_task_script() {
    local quoted
    quoted="$(printf '%q ' "$cli" count "${count_args[@]}")"
    local keep=""
    [ "$checkpoints" -eq 0 ] || keep='--checkpoint "checkpoints/task-$k.ckpt" '
    cat >"$work/task.sbatch" <<EOF
#!/usr/bin/env bash
# Task K of the array: --chunk K/$tasks of the count (written by scripts/slurm-count.sh).
set -u
k=\$SLURM_ARRAY_TASK_ID
part="parts/part-\$k"
partial="parts/.part-\$k.\$SLURM_JOB_ID"
status=0
$quoted--threads "\${SLURM_CPUS_PER_TASK:-1}" --chunk "\$k/$tasks" $keep>"\$partial" || status=\$?
if [ "\$status" -eq 0 ]; then
    mv -f "\$partial" "\$part" || status=\$?
else
    rm -f "\$partial"
fi
echo "\$status" >"status/\$k.\$SLURM_ARRAY_JOB_ID"
exit "\$status"
EOF
}

missing_tasks() {  # the tasks whose part is not there, one per line
    local k
    for ((k = 1; k <= tasks; k++)); do
        [ -f "$work/parts/part-$k" ] || echo "$k"
    done
}

# --- the job -----------------------------------------------------------------------------

job=""          # the array job in the queue, cancelled if this script is stopped
sleeper=""      # the sleep between two looks at the queue
started=$SECONDS

stopped() {  # stopped STATUS
    [ -z "$sleeper" ] || kill "$sleeper" 2>/dev/null || true
    if [ -n "$job" ]; then
        if scancel "$job" 2>/dev/null; then
            say "stopped: job $job cancelled"
        else
            say "stopped: job $job could not be cancelled: scancel $job"
        fi
    fi
    say "the finished parts stay in $work: the same command goes on from them"
    exit "$1"
}
trap 'stopped 130' INT
trap 'stopped 143' TERM
trap 'stopped 129' HUP

submit() {  # submit LIST: sets job to the array job of the tasks in LIST (such as 1,3,5)
    local args=(--parsable --array="$1" --job-name="$name" --chdir="$work"
        --output="$work/logs/task-%a.%A.log" --cpus-per-task="$cpus")
    [ -z "$mem" ] || args+=(--mem="$mem")
    [ -z "$time_limit" ] || args+=(--time="$time_limit")
    [ -z "$partition" ] || args+=(--partition="$partition")
    local out
    out=$(sbatch "${args[@]}" "${sbatch_extra[@]}" "$work/task.sbatch") ||
        die 1 "sbatch refused the job (its message is above)"
    job=${out%%;*}
    [[ "$job" =~ ^[0-9]+$ ]] || die 1 "sbatch gave no job id: '$out'"
}

# Waits until no task of the job is in the queue. The controller may be out of reach for a
# while (a restart); after 30 failed looks in a row the job is given up as lost.
wait_for_job() {
    local user queue failed=0 done_before=-1 finished
    user=$(id -un)
    while true; do
        if queue=$(squeue -h -u "$user" -o '%F' 2>/dev/null); then
            failed=0
            grep -qx "$job" <<<"$queue" || return 0
        else
            failed=$((failed + 1))
            [ "$failed" -lt 30 ] ||
                die 1 "squeue has failed 30 times in a row: the controller is out of reach;" \
                    "job $job may still run (squeue, scancel $job); the same command goes on" \
                    "from the finished parts in $work"
        fi
        finished=$((tasks - $(missing_tasks | wc -l)))
        if [ "$finished" -ne "$done_before" ]; then
            say "job $job: $finished of $tasks parts finished"
            done_before=$finished
        fi
        if [ "$max_wait" -gt 0 ] && [ $((SECONDS - started)) -ge "$max_wait" ]; then
            scancel "$job" 2>/dev/null || true
            job=""
            die 1 "no whole count after $max_wait s (--max-wait): the job is cancelled; the" \
                "finished parts stay in $work"
        fi
        sleep "$poll" &
        sleeper=$!
        wait "$sleeper" || true
        sleeper=""
    done
}

# What became of a task that left no part: Slurm's state while it still knows the job, and
# vorlo-cli's exit status when the task lived to write it.
task_fate() {  # task_fate K
    local state status="" info
    info=$(scontrol -o show job "${job}_$1" 2>/dev/null || true)
    state=$(grep -o 'JobState=[A-Z_]*' <<<"$info" | head -n 1 || true)
    state=${state#JobState=}
    [ ! -f "$work/status/$1.$job" ] || status=", vorlo-cli's exit status $(cat "$work/status/$1.$job")"
    echo "${state:-state unknown}$status"
}

log_of() { echo "$work/logs/task-$1.$job.log"; }

# Reports each task of the round that left no part; a refusal of the arguments (status 2) is
# the same for every task and ends the job at once.
report_missing() {  # report_missing ROUND TASKS...
    local round=$1 k fate
    shift
    for k in "$@"; do
        fate=$(task_fate "$k")
        say "task $k of job $job left no part ($fate); its log: $(log_of "$k")"
        if [[ "$fate" == *"exit status 2" ]]; then
            # Its message comes first, the usage after it.
            die 2 "vorlo-cli refused the count's arguments:" \
                "$(head -n 1 "$(log_of "$k")" 2>/dev/null || true)"
        fi
    done
    [ "$round" -gt "$retries" ] || say "submitting again: task(s) $(echo "$@" | tr ' ' ',')" \
        "(attempt $((round + 1)) of $((retries + 1)))"
}

run_rounds() {
    local round missing
    for ((round = 1; round <= retries + 1; round++)); do
        mapfile -t missing < <(missing_tasks)
        if [ ${#missing[@]} -eq 0 ]; then
            [ "$round" -gt 1 ] || say "the $tasks parts are in $work already: merging them"
            return 0
        fi
        submit "$(IFS=,; echo "${missing[*]}")"
        say "job $job: ${#missing[@]} task(s) of --chunk K/$tasks submitted (round $round)"
        wait_for_job
        mapfile -t missing < <(missing_tasks)
        say "job $job: ended, $((tasks - ${#missing[@]})) of $tasks parts finished"
        [ ${#missing[@]} -gt 0 ] || { job=""; return 0; }
        report_missing "$round" "${missing[@]}"
        job=""
    done
    local k
    for k in "${missing[@]}"; do tail -n 5 "$work/logs/task-$k".*.log >&2 2>/dev/null || true; done
    die 1 "task(s) $(echo "${missing[@]}" | tr ' ' ',') left no part after $((retries + 1))" \
        "attempt(s): no count; the finished parts stay in $work"
}

merge_parts() {
    local parts=() k
    for ((k = 1; k <= tasks; k++)); do parts+=("$work/parts/part-$k"); done
    "$cli" merge "${parts[@]}" >"$work/count.txt.partial" ||
        die 1 "vorlo-cli merge refused the parts in $work/parts (its message is above)"
    mv -f "$work/count.txt.partial" "$work/count.txt"
    rm -f "$work"/parts/.part-*
    cat "$work/count.txt"
}

open_work
write_task_script
run_rounds
merge_parts
