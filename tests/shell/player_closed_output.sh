#!/bin/sh
# player_closed_output.sh PLAYER ARG...
# Runs the player with its output piped into a reader that stops after the first byte; passes when
# the player still runs to its own end and exits with 0.
status_file=player_closed_output.status
{ timeout 60 "$@"; echo $? > "$status_file"; } | head -c 1 > /dev/null
status=$(cat "$status_file")
rm -f "$status_file"
[ "$status" = 0 ] || { echo "player_closed_output: exit status $status, expected 0" >&2; exit 1; }
