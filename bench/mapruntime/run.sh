#!/bin/bash
# The map runtime's frame step against its goals, in one run: the step at 1,000 and at 5,000 units
# (BM_NewTickGrid) and the all-pairs walk at 5,000 (BM_NewTickAllPairs), measured in rounds. Each
# round runs the three in one process, one after another (in the opposite order every other
# round), so that a machine whose speed drifts during the run weighs on the three of a round
# alike; the ratios are taken within each round, then the median of the rounds is reported.
#   bench/mapruntime/run.sh [build-dir [rounds]]
# Run it on one quiet core, one measurement at a time:
#   flock /tmp/timing.lock taskset -c 1 bench/mapruntime/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-8}
bench="$build/bin/bench_game_mapruntime"
[ -x "$bench" ] || { echo "run.sh: $bench is not built" >&2; exit 1; }

names=("NewTickGrid/1000" "NewTickGrid/5000" "NewTickAllPairs/5000")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for round in $(seq "$rounds"); do
    if ((round % 2)); then order=(0 1 2); else order=(2 1 0); fi
    for i in "${order[@]}"; do
        "$bench" --benchmark_filter="^BM_${names[$i]}\$" --benchmark_format=csv 2>/dev/null |
            awk -F, -v i="$i" -v r="$round" '$1 ~ /^"BM_/ { print r, i, $4 }' >>"$work/times"
    done
done

# times: round, benchmark, CPU time in us per frame.
awk -v rounds="$rounds" '
    { t[$1, $2] = $3 }
    function median(a, n,    i, j, x) {
        for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END {
        printf "%-6s %14s %14s %18s %14s %16s\n", "round", "step 1,000", "step 5,000", "all-pairs 5,000", "5,000/1,000", "all-pairs/step"
        for (r = 1; r <= rounds; r++) {
            a[r] = t[r, 0]; b[r] = t[r, 1]; c[r] = t[r, 2]; g[r] = b[r] / a[r]; p[r] = c[r] / b[r]
            if (g[r] <= 5.5) growth_met++
            if (p[r] >= 60) pairs_met++
            if (g[r] <= 5.5 && p[r] >= 60) both_met++
            printf "%-6d %11.0f us %11.0f us %15.1f ms %13.2fx %15.1fx\n", r, a[r], b[r], c[r] / 1000, g[r], p[r]
        }
        printf "%-6s %11.0f us %11.0f us %15.1f ms %13.2fx %15.1fx\n", "median", median(a, rounds), median(b, rounds), median(c, rounds) / 1000, median(g, rounds), median(p, rounds)
        printf "goals: 5,000/1,000 at most 5.5x (met in %d of %d rounds), all-pairs/step at least 60x (%d of %d), both in %d\n", growth_met, rounds, pairs_met, rounds, both_met, rounds
    }' "$work/times"
