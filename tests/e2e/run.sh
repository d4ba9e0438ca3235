#!/usr/bin/env bash
# End-to-end test of the real program in a real X display (Xvfb), driven only with the keys and
# clicks a person would use: a derivation, E, a saved run with Ctrl held, C, a seed search and a
# batch analysis read back through C in the output window, F4's chart from there, and Esc
# ending the program.
#   tests/e2e/run.sh PATH-TO-VORLO
set -u
prog=$(readlink -f "${1:?path to the vorlo executable}")
for tool in Xvfb xdotool xclip; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing"; exit 1; }
done

work=$(mktemp -d /tmp/vorlo-e2e.XXXXXX)
# The program writes its output file beside itself: run a copy in the work folder.
cp "$prog" "$work/vorlo"
disp=""
for n in $(seq 140 199); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then disp=":$n"; break; fi
done
[ -n "$disp" ] || { echo "e2e: no free display"; exit 1; }
Xvfb "$disp" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xpid=$!
vpid=""
cleanup() {
    [ -n "$vpid" ] && kill "$vpid" 2>/dev/null
    kill "$xpid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$disp
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

fails=0
passes=0
check() {  # description, then a command that must succeed
    local what=$1; shift
    if "$@"; then passes=$((passes + 1)); echo "ok: $what"; else fails=$((fails + 1)); echo "FAILED: $what"; fi
}
clip() { xclip -o -selection clipboard 2>/dev/null; }
clip_has() { clip | tr -d '\r' | grep -qF -- "$1"; }
clip_first_is() { [ "$(clip | head -n1 | tr -d '\r')" = "$1" ]; }
wait_for() {  # seconds, command
    local t=$1; shift
    for _ in $(seq $((t * 10))); do "$@" && return 0; sleep 0.1; done
    return 1
}
key() { xdotool key --delay 30 "$@"; sleep 0.2; }

(cd "$work" && QT_QPA_PLATFORM=xcb ./vorlo >"$work/vorlo.log" 2>&1) &
vpid=$!
main=$(wait_for 10 true && xdotool search --sync --onlyvisible --name '^Vorlo$' | head -n1)
[ -n "$main" ] || { echo "FAILED: the window did not open"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"  # X, Y, WIDTH, HEIGHT
scale=$(awk "BEGIN { print $WIDTH / 451 }")  # the client area is 6765 twips = 451 px at 96 dpi
# The menu bar sits above the client area, which is 3945 twips = 263 px high at 96 dpi.
top=$(awk "BEGIN { printf \"%d\", $HEIGHT - 263 * $scale }")
at() {  # click at a point given in twips of the client area
    local px py
    px=$(awk "BEGIN { printf \"%d\", $X + $1 / 15 * $scale }")
    py=$(awk "BEGIN { printf \"%d\", $Y + $top + $2 / 15 * $scale }")
    xdotool mousemove "$px" "$py" click 1
    sleep 0.3
}
sleep 1  # let the prime cache fill

# A derivation: type over the prompt and press Enter.
at 1800 420
xdotool type --delay 40 "41, 43, 47, 53"
key Return
# E copies the equation.
key e
check "E copies the derived equation" wait_for 3 clip_first_is "n^2 - n + 41"

# Ctrl held while Generate is clicked writes the output file.
xdotool keydown ctrl
at 3380 3290
xdotool keyup ctrl
file="$work/n^2 - n + 41-SQ 0-100000000.txt"
last_is_total() { [ -f "$file" ] && tail -n1 "$file" | tr -d '\r' | grep -q '^Primes: [0-9]* = [0-9.]*%$'; }
check "the output file is written and closed with its prime total" wait_for 20 last_is_total
check "the output file starts with the header" \
    test "$(head -n1 "$file" 2>/dev/null | tr -d '\r')" = "Series for n^2 - n + 41 (primes only)"
check "the output file's lines end in CR LF" bash -c "head -n1 \"$file\" | od -c | grep -q '\\\\r  \\\\n'"

# C copies the output list.
key c
check "C copies the output list" wait_for 3 clip_first_is "Series for n^2 - n + 41 (primes only)"
check "the copied list holds the summary rows" clip_has "Most Consecutive Primes: "

# Clear, a seed range, P then Generate, then G.
at 5480 3290
at 1800 420
key Delete
xdotool type --delay 40 "0-60"
key p
at 3380 3290
key g
out=$(wait_for 10 true && xdotool search --onlyvisible --name '^Vorlo$' | grep -v "^$main\$" | head -n1)
check "G opens the output window" test -n "$out"
if [ -n "$out" ]; then
    eval "$(xdotool getwindowgeometry --shell "$out")"
    xdotool mousemove $((X + 40)) $((Y + 10)) click 1
    sleep 0.3
    key c
    # Worked out independently (scripts/batch_reference.py 0 60): the two quadratic windows.
    expected=$'17, 19, 23, 29 ; n^2 - n + 17 ; FD:2; Complex Roots: 0.5+/-4.0926763859i ; 366 Primes = 36.60% ; 37, 47, 59, 73, 89, 107, 127, 149, 173, 199, 227 ; Perf.Sqs = 289\n41, 43, 47, 53 ; n^2 - n + 41 ; FD:2; Complex Roots: 0.5+/-6.3835726674i ; 582 Primes = 58.20% ; 61, 71, 83, 97, 113, 131, 151, 173, 197, 223, 251 ; Perf.Sqs = 1681'
    clip_is_batch() { [ "$(clip | tr -d '\r')" = "$expected" ]; }
    check "C in the output window copies the batch lines" wait_for 5 clip_is_batch
    # The pictures' keys work in every window: F4 in the output window opens the batch chart,
    # whose Esc closes it again.
    shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
    gone() { ! shown "$1"; }
    key F4
    check "F4 in the output window opens the batch chart" wait_for 5 shown '^Vorlo - batch chart$'
    key Escape
    check "Esc closes the batch chart" wait_for 5 gone '^Vorlo - batch chart$'
fi

# Esc with no run going ends the program.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 40)) $((Y + top + 60)) click 1  # the caption block: focuses the main window
sleep 0.3
key Escape
ended() { ! kill -0 "$vpid" 2>/dev/null; }
check "Esc with no run going ends the program" wait_for 5 ended

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
