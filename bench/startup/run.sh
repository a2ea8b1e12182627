#!/bin/bash
# Start-up side by side, in one run: bare LuaJIT (`luajit -e ''`), luarun of an empty script up to
# its first frame (`luarun empty.lua --frames 1`) and the player up to its first headless frame
# (the project first-frame/ ends the game once that frame is drawn). For each: the wall time
# (hyperfine, median of 40), the CPU time and page faults (perf stat: the median of 8 rounds, each
# the mean of 5 runs of every program in turn, so that a machine whose speed drifts during the run
# weighs on all the programs alike), the peak
# resident size (/usr/bin/time, median of 5), the shared objects loaded before main and by the end
# of the run, and the relocations (the executable's own, readelf; those the loader processed,
# LD_DEBUG); then what is resident at the player's and luarun's first frame, by mapping.
#   bench/startup/run.sh [build-dir [earlier-build-dir]]
#   (apt-get install hyperfine linux-perf jq time)
# With an earlier build (another work tree's build/), its luarun and player are measured in the
# same run, as "luarun-0" and "player-0".
# Run it on quiet cores, one measurement at a time:
#   flock /tmp/timing.lock taskset -c 0,1 bench/startup/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
earlier=${2:+$(cd "$2" && pwd)}
for tool in hyperfine perf jq /usr/bin/time readelf luajit; do
    command -v "$tool" >/dev/null || { echo "run.sh: $tool is not installed" >&2; exit 1; }
done
for dir in "$build" ${earlier:+"$earlier"}; do
    for program in luarun player; do
        [ -x "$dir/bin/$program" ] || { echo "run.sh: $dir/bin/$program is not built" >&2; exit 1; }
    done
done

# Headless for both hosts, whatever the caller's display.
unset DISPLAY
export HOST_HEADLESS=1
runs=40
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

names=(luajit luarun player)
commands=(
    "$(command -v luajit) -e ''"
    "$build/bin/luarun $here/empty.lua --frames 1"
    "$build/bin/player -workdir $here/first-frame -console disable"
)
executables=("$(readlink -f "$(command -v luajit)")" "$build/bin/luarun" "$build/bin/player")
if [ -n "$earlier" ]; then
    names+=(luarun-0 player-0)
    commands+=("$earlier/bin/luarun $here/empty.lua --frames 1" "$earlier/bin/player -workdir $here/first-frame -console disable")
    executables+=("$earlier/bin/luarun" "$earlier/bin/player")
fi

# Each command must run cleanly before it is timed.
for i in "${!names[@]}"; do
    eval "set -- ${commands[$i]}"
    "$@" >"$work/out" 2>&1 || { echo "run.sh: ${names[$i]} failed:" >&2; cat "$work/out" >&2; exit 1; }
done

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/wall.json" "${commands[@]}" >/dev/null

declare -A wall cpu cpu_spread faults rss so_start so_all relocs_exe relocs_run
rounds=8
for round in $(seq "$rounds"); do
    for i in "${!names[@]}"; do
        eval "set -- ${commands[$i]}"
        perf stat -x, -e task-clock,page-faults -r $((runs / rounds)) -o "$work/perf" -- "$@" >/dev/null 2>&1
        grep ',task-clock' "$work/perf" | cut -d, -f1 >>"$work/cpu.$i"
        grep ',page-faults' "$work/perf" | cut -d, -f1 | cut -d. -f1 >>"$work/faults.$i"
    done
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!names[@]}"; do
    name=${names[$i]}
    eval "set -- ${commands[$i]}"
    wall[$name]=$(jq -r ".results[$i].median * 1000" "$work/wall.json")
    cpu[$name]=$(median "$work/cpu.$i")
    # The spread: the rounds' lowest and highest, as a share of the median.
    cpu_spread[$name]=$(sort -n "$work/cpu.$i" | awk -v m="${cpu[$name]}" 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%d%%", 100 * (hi - lo) / m }')
    faults[$name]=$(median "$work/faults.$i")
    for _ in 1 2 3 4 5; do
        /usr/bin/time -f %M -o "$work/rss1" "$@" >/dev/null 2>&1
        cat "$work/rss1"
    done | sort -n | sed -n 3p >"$work/rss"
    rss[$name]=$(awk '{ printf "%.1f", $1 / 1024 }' "$work/rss")
    LD_DEBUG=files "$@" 2>"$work/files" >/dev/null || true
    so_start[$name]=$(awk '/transferring control/ { exit } /generating link map/ { n++ } END { print n + 0 }' "$work/files")
    so_all[$name]=$(grep -c 'generating link map' "$work/files" || true)
    relocs_exe[$name]=$(readelf -rW "${executables[$i]}" | grep -c '^[0-9a-f]\{8,\} ' || true)
    LD_DEBUG=statistics "$@" 2>"$work/stats" >/dev/null || true
    relocs_run[$name]=$(awk -F: '/final number of relocations:/ { n = $NF } END { print n + 0 }' "$work/stats")
done

printf '%-9s %9s %7s %9s %9s %10s %14s %12s %12s %12s\n' program "CPU ms" "range" "wall ms" "RSS MB" "SOs start" "SOs by the end" "relocs exe" "relocs run" "page faults"
for name in "${names[@]}"; do
    printf '%-9s %9.1f %7s %9.1f %9s %10s %14s %12s %12s %12s\n' "$name" "${cpu[$name]}" "${cpu_spread[$name]}" \
        "${wall[$name]}" "${rss[$name]}" "${so_start[$name]}" "${so_all[$name]}" "${relocs_exe[$name]}" "${relocs_run[$name]}" \
        "${faults[$name]}"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo
printf '%-34s %8s %8s %8s\n' goal CPU wall ""
printf '%-34s %7sx %7sx %8s\n' "luarun / luajit, at most 3x" "$(ratio "${cpu[luarun]}" "${cpu[luajit]}")" \
    "$(ratio "${wall[luarun]}" "${wall[luajit]}")" ""
printf '%-34s %7sx %7sx %8s\n' "player / luarun, at most 2x" "$(ratio "${cpu[player]}" "${cpu[luarun]}")" \
    "$(ratio "${wall[player]}" "${wall[luarun]}")" ""
printf '%-34s %8s %8s %8s\n' "player resident, at most 60 MB" "" "" "${rss[player]} MB"

# The first-frame project copies /proc/self/smaps at its first tick when FIRST_FRAME_SMAPS names a file.
echo
echo "luarun at its first frame (kB):"
FIRST_FRAME_SMAPS=$work/luarun.smaps "$build/bin/luarun" "$here/first-frame/src/main.lua" --frames 2 >/dev/null 2>&1
awk -f "$here/resident_by_mapping.awk" "$work/luarun.smaps"
echo
echo "player at its first frame (kB):"
FIRST_FRAME_SMAPS=$work/player.smaps "$build/bin/player" -workdir "$here/first-frame" -console disable >/dev/null 2>&1
awk -f "$here/resident_by_mapping.awk" "$work/player.smaps"
