#!/bin/sh
# player_window.sh PLAYER CLOSER PROJECT WRITABLE (run by with_xvfb.sh, on its display)
# The player opens its window on the sample project and draws frames (the battle saved after its
# last map frame is not blank), a click on a unit reaches the unit's touch handler, and closing
# the window ends the player with status 0.
player=$1
closer=$2
project=$3
writable=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v xdotool >/dev/null 2>&1 || { echo "player_window: skipped: xdotool is not installed"; exit 77; }

wait_for() {  # wait_for PATTERN: until the player's output holds it (30 s at most)
    for _ in $(seq 1 300); do
        grep -q -- "$1" "$work/out" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$work/out"
    echo "player_window: the output lacks \"$1\"" >&2
    kill "$pid" 2>/dev/null
    exit 1
}

rm -f "$writable/window_frame.png"
SAMPLE_KEEP_RUNNING=1 SAMPLE_FRAME_PNG=window_frame.png \
    "$player" -workdir "$project" -console disable -writable-path "$writable" >"$work/out" 2>&1 &
pid=$!
wait_for "running until the window is closed"
window=$(xdotool search --name "Battle Sample" | head -n 1)
[ -n "$window" ] || { cat "$work/out"; echo "player_window: no window" >&2; kill "$pid"; exit 1; }
# The first archer stands at (430, 180) of the 960 x 640 frame, y up; the window may be zoomed.
eval "$(xdotool getwindowgeometry --shell "$window")"
x=$((430 * WIDTH / 960))
y=$((HEIGHT - 180 * HEIGHT / 640))
xdotool mousemove --window "$window" "$x" "$y" click 1
wait_for "sample: touched archer-1"
"$closer" "Battle Sample" || { kill "$pid"; exit 1; }
status=0
wait "$pid" || status=$?
cat "$work/out"
[ "$status" -eq 0 ] || { echo "player_window: exit status $status, expected 0" >&2; exit 1; }
# The saved battle has more than its background: the board, the units and their names.
[ -s "$writable/window_frame.png" ] || { echo "player_window: no frame saved" >&2; exit 1; }
colours=$(od -An -v -tu1 "$writable/window_frame.png" | wc -w)
[ "$colours" -gt 10000 ] || { echo "player_window: the saved frame is nearly empty" >&2; exit 1; }
echo "player_window: window drawn, touched and closed"
