#!/bin/bash
# Writes cmake/startup_order.txt: the functions and data objects of luarun and the player that
# their start touches, up to the first frame and on to the exit, in the order first touched. The
# release programs are linked with those laid out first, in that order (the root CMakeLists.txt),
# so the start faults in a few runs of pages of code and data instead of pages spread over the
# whole program. Rerun it when the start-up changes much: a symbol it does not list only lands
# among the rest, and names it lists that are gone are passed over.
#   tools/startup_order.sh [build-dir]     (apt-get install valgrind luajit)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
for tool in valgrind luajit nm; do
    command -v "$tool" >/dev/null || { echo "startup_order.sh: $tool is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY
export HOST_HEADLESS=1

touched() {  # program and arguments: the symbols touched, in order (lackey traces every access)
    nm -S --defined-only "$1" >"$work/symbols"
    valgrind --tool=lackey --trace-mem=yes --log-fd=3 "$@" 3>&1 >/dev/null 2>"$work/log" |
        luajit "$here/tools/startup_order.lua" "$work/symbols"
}
{
    touched "$build/bin/luarun" "$here/bench/startup/empty.lua" --frames 1
    touched "$build/bin/player" -workdir "$here/bench/startup/first-frame" -console disable
} | awk '!seen[$0]++' >"$here/cmake/startup_order.txt"
wc -l <"$here/cmake/startup_order.txt" | xargs echo "startup_order.sh: symbols listed:"
