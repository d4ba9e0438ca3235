#!/usr/bin/env bash
# The style guards: every tracked C++ source formatted as .clang-format says (clang-format), each
# layer of src/ including only what it may, and every function of src/ within the size and
# complexity thresholds of .clang-tidy (clang-tidy, on the compile commands of the build folder,
# configured here when it has none). Any finding fails the run. Usage: scripts/check-style.sh [BUILD-FOLDER]   (build/ by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
scripts/setup.sh --style

echo "clang-format: every tracked source"
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

echo "includes: what each layer may include (docs/ARCHITECTURE.md)"
behaviour=(src/model src/equation src/primes src/generate src/batch src/ui)
layered=0
forbid() {  # forbid PATTERN WHY PATHS...: no tracked source under PATHS includes PATTERN
    local pattern=$1 why=$2
    shift 2
    if git grep -n -E "^#include [<\"]($pattern)" -- "$@"; then
        echo "  ^ $why"
        layered=1
    fi
}
forbid 'Q|runtime/qt/|runtime/headless/' "the behaviour sees neither Qt nor a particular platform" \
    "${behaviour[@]}"
forbid 'Q|runtime/qt/|runtime/headless/' "the run time and its toolkit see no platform" \
    ':(glob)src/runtime/*.*' src/runtime/toolkit
forbid 'Q|runtime/qt/' "the headless platform sees no Qt" src/runtime/headless
forbid '(model|equation|primes|generate|batch|ui)/' "the run time knows nothing of the windows" \
    src/runtime
[ "$layered" -eq 0 ] || exit 1

if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

# TOLERATED FOR NOW: runLoop (src/generate/run_loop.cpp) is being rewritten in named steps; until
# then its file is held to today's figures of that function (cognitive complexity 61, 88 lines,
# nesting 5) instead of the thresholds of .clang-tidy. Once runLoop is in steps, delete this
# block and the exclusion below, so the file is checked as every other one is. (--config takes
# the place of .clang-tidy as a whole, so it repeats what it keeps of it.)
tolerated=src/generate/run_loop.cpp
tolerance="{Checks: '-*,readability-function-cognitive-complexity,readability-function-size',
  WarningsAsErrors: '*', CheckOptions: [
    {key: readability-function-cognitive-complexity.Threshold, value: 61},
    {key: readability-function-size.LineThreshold, value: 88},
    {key: readability-function-size.StatementThreshold, value: 100},
    {key: readability-function-size.BranchThreshold, value: 25},
    {key: readability-function-size.NestingThreshold, value: 5},
    {key: readability-function-size.ParameterThreshold, value: 6}]}"

echo "clang-tidy: function size and complexity in src/"
# clang's own count of the warnings it left out of the report is noise here.
quiet() { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
set +e  # both checks report before the verdict
git ls-files -z -- 'src/*.cpp' ":!$tolerated" |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet 2>&1 | quiet
tidied=${PIPESTATUS[1]}
clang-tidy -p "$build" --quiet --config="$tolerance" "$tolerated" 2>&1 | quiet
tolerated_tidied=${PIPESTATUS[0]}
set -e
status=0
[ "$tidied" -eq 0 ] && [ "$tolerated_tidied" -eq 0 ] || status=1
[ "$status" -eq 0 ] && echo "style: clean"
exit "$status"
