#!/usr/bin/env bash
# Makes the README's screenshots from the real program in a virtual display: the main window
# after a derivation and a run, the chart (F2) and the prime spiral (F3) of that run, the output
# window after a batch analysis and the chart of its lines (F4).
#   scripts/screenshots.sh [PROGRAM] [OUT-DIR] [SCALE]
# SCALE (default 1) is passed as QT_SCALE_FACTOR, so SCALE 2 shows the window at twice the
# pixel density. Needs xvfb, xdotool and imagemagick (scripts/setup.sh --e2e installs them).
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
prog=$(readlink -f "${1:-$here/build/src/vorlo}")
out=$(mkdir -p "${2:-$here/docs}" && cd "${2:-$here/docs}" && pwd)
scale=${3:-1}
suffix=""
[ "$scale" = 1 ] || suffix="-x$scale"

work=$(mktemp -d /tmp/vorlo-shots.XXXXXX)
cp "$prog" "$work/vorlo"  # output files land beside the program: keep them out of the tree
# SHOTS_DISPLAY (":115", say) picks the virtual display; otherwise the first free of :120-:139.
disp=${SHOTS_DISPLAY:-}
for n in $( [ -z "$disp" ] && seq 120 139); do
    if [ ! -e "/tmp/.X$n-lock" ]; then disp=":$n"; break; fi
done
Xvfb "$disp" -screen 0 1600x1200x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
vpid=""
trap '[ -n "$vpid" ] && kill $vpid 2>/dev/null; kill $xpid 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$disp
sleep 1
(cd "$work" && QT_SCALE_FACTOR=$scale ./vorlo >/dev/null 2>&1) &
vpid=$!
main=""
for _ in $(seq 50); do
    main=$(xdotool search --onlyvisible --name '^Vorlo$' 2>/dev/null | head -n1) && [ -n "$main" ] && break
    sleep 0.2
done
[ -n "$main" ] || { echo "the window did not open" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$main")"
k=$(awk "BEGIN { print $WIDTH / 451 }")
top=$(awk "BEGIN { print $HEIGHT - 263 * $k }")  # the menu bar above the client area
at() {  # click at a point given in twips of the client area
    xdotool mousemove "$(awk "BEGIN { printf \"%d\", $X + $1 / 15 * $k }")" \
        "$(awk "BEGIN { printf \"%d\", $Y + $top + $2 / 15 * $k }")" click 1
    sleep 0.4
}
sleep 1.5

# A derivation, then a run of its polynomial with the composites listed.
at 1800 420
xdotool type --delay 40 "41, 43, 47, 53"
xdotool key Return
sleep 0.5
at 5600 860   # untick "Primes Only"
at 3380 3290  # Generate
sleep 3
import -window "$main" "$out/main-window$suffix.png"

# The pictures of that run: F2 the chart, F3 the spiral (zoomed in three steps about its
# centre). Each is put away after its shot, so the clicks below reach the main window.
picture() {  # KEY TITLE-PATTERN FILE [WHEEL-STEPS]
    xdotool key "$1"
    sleep 1.5
    local w
    w=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -n1)
    [ -n "$w" ] || { echo "no window for $1" >&2; return; }
    if [ -n "${4:-}" ]; then
        eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/P/')"
        xdotool mousemove $((PX + PWIDTH / 2)) $((PY + PHEIGHT / 2 - 20))
        for _ in $(seq "$4"); do xdotool click 4; sleep 0.3; done
        sleep 0.5
    fi
    import -window "$w" "$out/$3$suffix.png"
    xdotool windowunmap "$w"
    sleep 0.3
}
picture F2 '^Vorlo - chart$' chart-window
picture F3 '^Vorlo - prime spiral' spiral-window 3

# A batch analysis over the default seed range: Clear, P, Generate, G.
at 5480 3290
xdotool key p
sleep 0.3
at 3380 3290
sleep 0.5
xdotool key g
sleep 4
second=$(xdotool search --onlyvisible --name '^Vorlo$' | grep -v "^$main\$" | head -n1)
[ -n "$second" ] && import -window "$second" "$out/output-window$suffix.png"
picture F4 '^Vorlo - batch chart$' batch-chart-window
echo "saved in $out: $(cd "$out" && ls -- *"$suffix".png | tr '\n' ' ')"
