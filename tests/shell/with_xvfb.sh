#!/bin/sh
# with_xvfb.sh COMMAND ARG...
# Runs the command with DISPLAY naming a fresh Xvfb server, stopped afterwards; its status is
# the command's; the server keeps its state (root window properties) between its clients. Exits 77
# (skipped) when Xvfb is missing or cannot start. The server does not repeat keys: a synthetic key
# is pressed and released by a client that a loaded machine may stall in between, and repeats
# would add keys that were never typed.
command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb: skipped: Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -r 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    cat "$work/xvfb.log"
    echo "with_xvfb: skipped: Xvfb cannot start"
    exit 77
fi
DISPLAY=:$(cat "$work/display")
export DISPLAY
"$@"
