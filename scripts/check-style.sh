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
engine=(src/model src/equation src/primes src/generate src/batch)
layered=0
forbid() {  # forbid PATTERN WHY PATHS...: no tracked source under PATHS includes PATTERN
    local pattern=$1 why=$2
    shift 2
    if git grep -n -E "^#include [<\"]($pattern)" -- "$@"; then
        echo "  ^ $why"
        layered=1
    fi
}
forbid 'Q|runtime/(qt|headless|toolkit)/|ui/|chart/|spiral/|searchwin/|cli/' \
    "the engine computes: no window, no platform, no Qt, no client" "${engine[@]}"
forbid 'Q|runtime/qt/|runtime/headless/' "the window sees neither Qt nor a particular platform" \
    src/ui
forbid 'Q|runtime/qt/|runtime/headless/' "the run time and its toolkit see no platform" \
    ':(glob)src/runtime/*.*' src/runtime/toolkit
forbid 'Q|runtime/qt/' "the headless platform sees no Qt" src/runtime/headless
forbid '(model|equation|primes|generate|batch|ui|core)/' "the run time knows nothing of Vorlo" \
    src/runtime
forbid 'QtWidgets|QWidget|QApplication|QGui|runtime/(qt|headless|toolkit)/|ui/|chart/|spiral/|searchwin/' \
    "vorlo-cli is a client of the engine: QtCore at most, no window, no platform" src/cli
forbid 'ui/' "the pictures and the search window are fed by the engine, not by the main window" \
    src/chart src/spiral src/searchwin
forbid 'Q|runtime/|ui/|generate/|batch/|model/|equation/|cli/|chart/|spiral/|searchwin/' \
    "the engine under src/core computes: no window, no platform, no Qt" src/core
forbid 'primes/' "the counting engine sees the standard library only" src/core/count
forbid 'searchwin/' "the search window is the program's to put together: nothing else includes it" \
    "${engine[@]}" src/ui src/runtime src/core src/cli src/chart src/spiral
# No cycle between folders, the main window's class only in its own folder and main.cpp.
python3 scripts/include_graph.py --check src >/dev/null || {
    python3 scripts/include_graph.py src
    layered=1
}
[ "$layered" -eq 0 ] || exit 1

if [ ! -f "$build/compile_commands.json" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi

echo "clang-tidy: function size and complexity in src/"
# clang's own count of the warnings it left out of the report is noise here.
quiet() { grep -v -E '^[0-9]+ warnings? generated\.$' || true; }
set +e
git ls-files -z -- 'src/*.cpp' |
    xargs -0 -n 4 -P "$(nproc)" clang-tidy -p "$build" --quiet 2>&1 | quiet
tidied=${PIPESTATUS[1]}
set -e
[ "$tidied" -eq 0 ] || exit 1
echo "style: clean"
