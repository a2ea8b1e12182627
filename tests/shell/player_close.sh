#!/bin/sh
# player_close.sh PLAYER ARG...
# Starts the player, closes its window with SIGTERM once it runs, and passes when it then exits with 0.
"$@" > player_close.out 2>&1 &
pid=$!
for _ in $(seq 1 100); do
    grep -q "running until the window is closed" player_close.out 2>/dev/null && break
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
cat player_close.out
rm -f player_close.out
[ "$status" -eq 0 ] || { echo "player_close: exit status $status, expected 0" >&2; exit 1; }
