#!/usr/bin/env bash
# G7 in the real window: n^2 + n + 41 for n = 0 to 10^7, primes and composites, Ctrl held at
# the Generate click so every value goes to the output file; timed from the click to the closed
# file (its last line, the prime total, written). Runs the program under Xvfb and drives it with
# xdotool (packages xvfb, xdotool; installed here when missing). Prints the seconds.
# Usage: bench/window_g7.sh [build folder] [display number] [bound]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
disp=":${2:-113}"
bound="${3:-100000000000000}"
prog="$build/src/vorlo"
command -v Xvfb >/dev/null && command -v xdotool >/dev/null ||
    { sudo=""; [ "$(id -u)" -ne 0 ] && sudo="sudo"; $sudo apt-get install -y -qq xvfb xdotool; }
file="$build/src/n^2 + n + 41-SQ 0-$bound.txt"
rm -f "$file"
Xvfb "$disp" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
sleep 1
DISPLAY=$disp "$prog" >/dev/null 2>&1 &
ppid=$!
trap 'kill $ppid 2>/dev/null; kill $xpid 2>/dev/null' EXIT
sleep 3  # start-up and the prime cache
export DISPLAY=$disp
win="$(xdotool search --sync --onlyvisible --name Vorlo | head -1)"
# The window is centred on the screen once shown: read its place after it has settled.
eval "$(xdotool getwindowgeometry --shell "$win")"
for _ in $(seq 20); do
    sleep 0.1
    was="$X,$Y"
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [ "$was" = "$X,$Y" ] && break
done
at() { xdotool mousemove $((X + $1)) $((Y + menu + $2)) click 1; sleep 0.2; }
# Places in pixels at 96 dpi: twips / 15, below the menu bar.
menu=19
at 119 128; xdotool type --delay 20 "1"     # the coefficient boxes: the equation follows
at 167 128; xdotool type --delay 20 "1"
at 215 128; xdotool type --delay 20 "41"
at 312 57                                   # the bound box, emptied key by key
xdotool key End
for _ in $(seq 30); do xdotool key BackSpace; done
xdotool type --delay 20 "$bound"
at 375 56                                   # untick "Primes Only"
sleep 0.5
xdotool mousemove $((X + 225)) $((Y + menu + 219)) keydown ctrl click 1 keyup ctrl
start=$(date +%s.%N)
while :; do
    if [ -f "$file" ] && tail -n 1 "$file" | grep -q '^Primes: '; then break; fi
    sleep 0.01
done
end=$(date +%s.%N)
echo "window G7: $(python3 -c "print(f'{$end - $start:.2f}')") s, $(wc -l <"$file") lines, last: $(tail -n 1 "$file" | tr -d '\r')"
rm -f "$file"
