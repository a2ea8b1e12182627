#!/bin/sh
# The start of the player beside luarun and bare LuaJIT, in one run: the player to its first
# headless frame (the project first-frame/, an empty scene ended by its first tick), luarun of an
# empty script to its first frame (--frames 1), and `luajit -e ''`. Prints each one's wall time
# (median) and CPU time (mean) over RUNS runs (default 30) with hyperfine, its peak resident set
# (median of 5, /usr/bin/time), then what is resident at the first frame by mapping for luarun
# and the player. Pin it to quiet cores for figures, e.g.
#   flock /tmp/timing.lock taskset -c 0,1 bench/player/run.sh [build/bin]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../../build/bin}
runs=${RUNS:-30}
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.lua"
luajit="luajit -e ''"
luarun="$bin/luarun $work/empty.lua --frames 1"
player="env -u DISPLAY HOST_HEADLESS=1 $bin/player -workdir $here/first-frame -console disable"

hyperfine -N -w 3 -r "$runs" --export-csv "$work/times.csv" "$luajit" "$luarun" "$player" >/dev/null 2>&1
peak() {
    for i in 1 2 3 4 5; do
        sh -c "/usr/bin/time -f %M -o $work/rss $1 >/dev/null 2>&1"
        cat "$work/rss"
    done | sort -n | sed -n 3p
}
printf '%-8s %16s %14s %14s\n' "" "wall median ms" "CPU mean ms" "peak RSS MB"
for name in luajit luarun player; do
    eval "command=\$$name"
    rss=$(peak "$command")
    awk -F, -v c="$command" -v n="$name" -v rss="$rss" '$1 == c {
        printf "%-8s %16.1f %14.1f %14.1f\n", n, $4 * 1000, ($5 + $6) * 1000, rss / 1024 }' \
        "$work/times.csv"
done

echo
echo "luarun at its first frame:"
FIRST_FRAME_SMAPS=$work/luarun.smaps "$bin/luarun" "$here/first-frame/src/main.lua" --frames 2 \
    >/dev/null 2>&1
awk -f "$here/resident_by_mapping.awk" "$work/luarun.smaps"
echo
echo "player at its first frame:"
FIRST_FRAME_SMAPS=$work/player.smaps env -u DISPLAY HOST_HEADLESS=1 "$bin/player" \
    -workdir "$here/first-frame" -console disable >/dev/null 2>&1
awk -f "$here/resident_by_mapping.awk" "$work/player.smaps"
