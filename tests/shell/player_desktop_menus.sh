#!/bin/sh
# player_desktop_menus.sh CASE PLAYER TOOL CLOSER PROJECT DROPPED WRITABLE SHOTS
# (run by with_xvfb.sh, on its display) The player's menu strip, boxes and drops driven by
# synthetic input, one case per run:
#   zoom         "Zoom Out (50%)" halves the window and only the clicked zoom item is checked
#                (it ignores a second click, while "Zoom Out (100%)" acts); saves the open menu
#   screen-size  a screen size of the project starts the player again at that frame size
#   shortcut     Ctrl+2, the shortcut in the tablet size's title, does what clicking it does; the
#                game gets the Ctrl key but not the 2
#   drop         a project folder dropped on the window fires "APP.EVENT.DROP"; F5 then starts it
#   alert        a script alert shows a box; clicking its second button answers the script 2;
#                saves the box
#   input        the script's text input shows a box; the typed text comes back to the script
#   editbox      a click on the game's edit box shows its edit control there; the typed text
#                reaches the box's handler as it is typed, and Return ends the editing, as does a
#                click beside the control; saves the edit control
#   dpi          on a screen of 144 DPI, "-retina-display" grows the frame by 1.5
#   background   minimizing the window stops the game's frames; showing it again resumes them
#   huge         a frame larger than the screen (from the command line, or a script's) is shown
#                in a window held at the screen's size (1280x1024), and the game runs on
# SHOTS is the folder the screenshots go to.
case=$1
player=$2
tool=$3
closer=$4
project=$5
dropped=$6
writable=$7
shots=$8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v xdotool >/dev/null 2>&1 || { echo "player_desktop_menus: skipped: xdotool is not installed"; exit 77; }
mkdir -p "$shots"

fail() {
    cat "$work/out"
    echo "player_desktop_menus $case: $1" >&2
    exit 1
}

wait_for_line() {  # wait_for_line PATTERN: until the players' output holds it (20 s at most)
    for _ in $(seq 1 200); do
        grep -q "$1" "$work/out" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no line \"$1\""
}

find_window() {  # find_window TITLE: sets window
    for _ in $(seq 1 100); do
        window=$(xdotool search --name "$1" | head -n 1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    fail "no window \"$1\""
}

window_size() {  # window_size W H: the window reaches that size (5 s at most)
    for _ in $(seq 1 50); do
        eval "$(xdotool getwindowgeometry --shell "$window")"
        [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ] && return 0
        sleep 0.1
    done
    fail "the window is ${WIDTH}x$HEIGHT, not $1x$2"
}

light_at() {  # light_at X Y: the window shows a light pixel there (a menu or a box)
    for _ in $(seq 1 30); do
        set -- "$1" "$2" $("$tool" pixel "Desktop Check" "$1" "$2")
        [ "${3:-0}" -gt 200 ] && [ "$4" -gt 200 ] && [ "$5" -gt 200 ] && return 0
        sleep 0.1
    done
    fail "nothing light drawn at $1,$2"
}

click() {  # click X Y: a click at X,Y of the window
    xdotool mousemove --window "$window" "$1" "$2" sleep 0.05 click 1 sleep 0.1
}

# The View menu's rows (its strip is 20 pixels high; each row 17). Items are clicked once the
# menu is drawn.
menu() {
    click 20 10
    light_at 60 $zoom50
}
phone=34
tablet=51
zoom100=71
zoom50=105

start() {  # start [OPTION...]: the desktop check project at 100,80
    "$player" -workdir "$project" -console disable -writable-path "$writable" -position 100,80 \
        "$@" >>"$work/out" 2>&1 &
    pid=$!
    wait_for_line "desktop check running"
    find_window "Desktop Check"
}

stop() {  # stop TITLE [PID]: closes the window; its player ends
    "$closer" "$1" || fail "cannot close \"$1\""
    if [ -n "$2" ]; then
        wait "$2" || fail "the player of \"$1\" ended with an error"
        return 0
    fi
    for _ in $(seq 1 100); do
        [ -z "$(xdotool search --name "$1")" ] && return 0
        sleep 0.1
    done
    fail "\"$1\" did not end"
}

case $case in
zoom)
    start
    window_size 320 260
    menu
    "$tool" shot "Desktop Check" "$shots/menu-open.png" || fail "no screenshot"
    click 40 $zoom50
    window_size 160 140
    menu
    click 40 $zoom50
    sleep 0.3
    window_size 160 140
    menu
    click 40 $zoom100
    window_size 320 260
    stop "Desktop Check" "$pid"
    ;;
screen-size)
    start
    menu
    click 40 $tablet
    wait_for_line "desktop check running at 400x300"
    wait "$pid" || fail "the first player ended with an error"
    find_window "Desktop Check"
    window_size 400 320
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$X" -eq 100 ] && [ "$Y" -eq 80 ] || fail "the new window is at $X,$Y"
    stop "Desktop Check"
    ;;
shortcut)
    start
    # Pressed through the server, not sent to the window: the player restarts on the press, and
    # keys sent to a window that has gone would stay down (and repeat into the next player).
    xdotool windowfocus "$window" sleep 0.2 key ctrl+2
    wait_for_line "desktop check running at 400x300"
    wait "$pid" || fail "the first player ended with an error"
    grep -q "desktop check: key 14" "$work/out" || fail "the game did not get the Ctrl key"
    grep -q "desktop check: key 78" "$work/out" && fail "the shortcut's key reached the game"
    find_window "Desktop Check"
    window_size 400 320
    stop "Desktop Check"
    ;;
drop)
    cp -R "$dropped" "$work/dropped project"
    start
    "$tool" drop "Desktop Check" "$work/dropped project" || fail "the drop failed"
    wait_for_line "desktop check: a drop arrived"
    # On a loaded machine the focus can come after the key: press F5 again until the project runs.
    for _ in 1 2 3; do
        xdotool windowfocus "$window" sleep 0.2 key F5
        for _ in $(seq 1 50); do
            grep -q "dropped project running" "$work/out" && break 2
            sleep 0.1
        done
    done
    wait_for_line "dropped project running"
    stop "Dropped Project"
    ;;
alert)
    DESKTOP_CHECK_ALERT=1
    export DESKTOP_CHECK_ALERT
    start
    light_at 160 130
    "$tool" shot "Desktop Check" "$shots/alert.png" || fail "no screenshot"
    grep -q "answered" "$work/out" && fail "the alert answered before a click"
    click 204 150
    wait_for_line "desktop check: the alert answered 2"
    stop "Desktop Check" "$pid"
    ;;
input)
    DESKTOP_CHECK_INPUT=1
    export DESKTOP_CHECK_INPUT
    start
    light_at 160 130
    click 100 134
    xdotool windowfocus "$window" sleep 0.2 type --delay 50 "Ann Lee"
    xdotool key Return
    wait_for_line "desktop check: typed \[Ann Lee\]"
    stop "Desktop Check" "$pid"
    ;;
editbox)
    DESKTOP_CHECK_EDITBOX=1
    export DESKTOP_CHECK_EDITBOX
    start
    click 160 140
    wait_for_line "desktop check: edit box began \[\]"
    light_at 160 140
    xdotool windowfocus "$window" sleep 0.2 type --delay 50 "Ann Lee"
    wait_for_line "desktop check: edit box changed \[Ann Lee\]"
    "$tool" shot "Desktop Check" "$shots/edit-box.png" || fail "no screenshot"
    grep -q "edit box ended" "$work/out" && fail "the editing ended before Return"
    xdotool key Return
    wait_for_line "desktop check: edit box return \[Ann Lee\]"
    sed -n '/desktop check: edit box ended \[Ann Lee\]/,$p' "$work/out" | grep -q "edit box return" ||
        fail "no \"ended\" before \"return\""
    grep -q "desktop check: key 35" "$work/out" && fail "the game got the Return"
    # Editing again; a click beside the control ends it.
    click 160 140
    wait_for_line "desktop check: edit box began \[Ann Lee\]"
    xdotool type --delay 50 "!"
    wait_for_line "desktop check: edit box changed \[Ann Lee!\]"
    click 160 220
    wait_for_line "desktop check: edit box return \[Ann Lee!\]"
    stop "Desktop Check" "$pid"
    ;;
dpi)
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	144" ||
        { echo "player_desktop_menus: skipped: xprop is missing"; exit 77; }
    start -retina-display
    wait_for_line "desktop check running at 480x360"
    window_size 480 380
    stop "Desktop Check" "$pid"
    ;;
background)
    DESKTOP_CHECK_FRAMES=1
    export DESKTOP_CHECK_FRAMES
    start
    wait_for_line "desktop check: frame 20"
    "$tool" iconic "Desktop Check" on || fail "cannot minimize the window"
    sleep 0.5
    frames=$(grep -c "desktop check: frame" "$work/out")
    sleep 1
    [ "$(grep -c "desktop check: frame" "$work/out")" -eq "$frames" ] ||
        fail "the frames went on while the window was minimized"
    "$tool" iconic "Desktop Check" off || fail "cannot show the window again"
    wait_for_line "desktop check: frame $(( (frames + 1) * 10 ))"
    stop "Desktop Check" "$pid"
    ;;
huge)
    start -resolution 40000x30000
    window_size 1280 1024
    stop "Desktop Check" "$pid"
    DESKTOP_CHECK_FRAMES=1 DESKTOP_CHECK_GROW=1
    export DESKTOP_CHECK_FRAMES DESKTOP_CHECK_GROW
    start
    wait_for_line "desktop check: grown"
    wait_for_line "desktop check: frame 30"
    window_size 1280 1024
    stop "Desktop Check" "$pid"
    ;;
*)
    fail "no case $case"
    ;;
esac
cat "$work/out"
echo "player_desktop_menus $case: passed"
