#!/bin/sh
# player_desktop.sh PLAYER CLOSER PROJECT WRITABLE (run by with_xvfb.sh, on its display)
# "-position X,Y" places the player's window there; F5 starts a second player at the same
# position and ends the first; closing the second window ends it. A position with a zero
# coordinate places nothing.
player=$1
closer=$2
project=$3
writable=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v xdotool >/dev/null 2>&1 || { echo "player_desktop: skipped: xdotool is not installed"; exit 77; }

fail() {
    cat "$work/out"
    echo "player_desktop: $1" >&2
    exit 1
}

starts() { grep -c "desktop check running" "$work/out" 2>/dev/null; }

wait_for_start() {  # wait_for_start N: until the game has started N times (30 s at most)
    for _ in $(seq 1 300); do
        [ "$(starts)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "the game did not start $1 time(s)"
}

window_at() {  # window_at X Y: the player's window is placed at X,Y
    for _ in $(seq 1 50); do
        window=$(xdotool search --name "Desktop Check" | head -n 1)
        if [ -n "$window" ]; then
            eval "$(xdotool getwindowgeometry --shell "$window")"
            [ "$X" -eq "$1" ] && [ "$Y" -eq "$2" ] && return 0
        fi
        sleep 0.1
    done
    fail "the window is not at $1,$2 (window '$window' at ${X:-?},${Y:-?})"
}

"$player" -workdir "$project" -console disable -writable-path "$writable" -position 100,80 \
    >"$work/out" 2>&1 &
pid=$!
wait_for_start 1
window_at 100 80
# F5 from the keyboard to the focused window, its press and its release alike: a release sent to
# the first player's window after that player ended would leave F5 held down, and its repeats would
# restart the second player too. On a loaded machine the focus can come after the key: press again
# until the first player has gone or started the second.
for _ in 1 2 3; do
    xdotool windowfocus "$window" sleep 0.2 key F5
    for _ in $(seq 1 50); do
        { [ "$(starts)" -ge 2 ] || ! kill -0 "$pid" 2>/dev/null; } && break 2
        sleep 0.1
    done
done
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the first player ended with status $status after F5"
wait_for_start 2
window_at 100 80
"$closer" "Desktop Check" || fail "cannot close the restarted player"
for _ in $(seq 1 100); do
    [ -z "$(xdotool search --name "Desktop Check")" ] && break
    sleep 0.1
done
[ -z "$(xdotool search --name "Desktop Check")" ] || fail "the restarted player did not end"
# A position with a zero coordinate places nothing: the window stays where the desktop puts it.
"$player" -workdir "$project" -console disable -writable-path "$writable" -position 300,0 \
    >"$work/out" 2>&1 &
pid=$!
wait_for_start 1
window=
for _ in $(seq 1 50); do
    window=$(xdotool search --name "Desktop Check" | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window for the third player"
eval "$(xdotool getwindowgeometry --shell "$window")"
"$closer" "Desktop Check" || fail "cannot close the third player"
wait "$pid" || fail "the third player ended with a failure"
[ "$X" -ne 300 ] || fail "the window was placed at 300,0"
cat "$work/out"
echo "player_desktop: placed, restarted by F5 at the same place, closed; a zero coordinate places nothing"
