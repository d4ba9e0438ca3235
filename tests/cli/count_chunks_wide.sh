#!/usr/bin/env bash
# A count past n = 2^31 (where a 32-bit n would wrap), split in two ways (3 chunks, 5 chunks),
# each merged byte for byte into the single run's output, its 2.2 million block rows included.
# Usage: count_chunks_wide.sh PATH-TO-VORLO-CLI
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
job=(count "n^2 + n + 41" --to 2200000000)

"$cli" "${job[@]}" >"$work/whole"
grep -q '^2200000000: ' "$work/whole" || fail "the single run has no row for the last block"
for m in 3 5; do
    for k in $(seq "$m"); do "$cli" "${job[@]}" --chunk "$k/$m" >"$work/part$m.$k"; done
    grep -q '^#inputs 0 0 0 0 2200000000 0$' "$work/part$m.1" || fail "a part of $m lost its --to"
    "$cli" merge "$work/part$m".* | cmp - "$work/whole" || fail "the $m chunks merge otherwise"
    echo "ok: $m chunks"
done
# Chunks of the two splits are no one job.
if "$cli" merge "$work/part3.1" "$work/part5.2" >/dev/null 2>&1; then fail "mixed splits merged"; fi
echo "ok: mixed splits refused"
