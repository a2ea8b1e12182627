#!/bin/sh
# player_run.sh STATUS PATTERN PLAYER ARG...
# Runs the player with the arguments; passes when it exits with STATUS and its output holds PATTERN.
expected=$1
pattern=$2
shift 2
output=$(timeout 60 "$@" 2>&1)
status=$?
printf '%s\n' "$output"
if [ "$status" -ne "$expected" ]; then
    echo "player_run: exit status $status, expected $expected" >&2
    exit 1
fi
if ! printf '%s\n' "$output" | grep -q -- "$pattern"; then
    echo "player_run: the output lacks \"$pattern\"" >&2
    exit 1
fi
