#!/bin/bash
# The map runtime's frame step against its goals, in one run: the step at 1,000 and at 5,000 units
# and the all-pairs walk at 5,000 (BM_NewTickAllPairs), measured in rounds. The step is measured
# twice: from a new battle's second frame on (BM_NewTickGrid, whose figure also carries a share of
# the battle's first frames: traces compiled, heap pages touched for the first time; a share that
# depends on how many frames the run takes, so it weighs more at 5,000 units) and after 300 untimed
# frames (BM_WarmedNewTick, a battle's frames once it runs). Each round runs the five in one process
# each, one after another (in the opposite order every other round), so that a machine whose speed
# drifts during the run weighs on those of a round alike; the ratios are taken within each round,
# then the median of the rounds is reported.
# Each round also starts with BM_CacheProbe/4, the cost of a load the caches miss over 4 MB (in ns;
# about 25 on a quiet machine of 4 MB cache share or more, about 100 once the share is smaller): a
# 5,000-unit frame touches 6-7 MB and a 1,000-unit frame about 1.3 MB, so a round whose probe is
# slow may have the 5,000-unit step working from main memory and its ratio grown by it. (A quiet
# probe does not make a quiet round: a virtual machine's host can slow the whole core as well.)
# Then BM_SideBySide measures the three in turns, each battle warmed and in a process of its own (a
# heap and a collector of its own), the three within a fraction of a second a round: the machine's
# speed changes less within a round than within one of the rounds above.
#   bench/mapruntime/run.sh [build-dir [rounds]]
# Run it on one quiet core, one measurement at a time:
#   flock /tmp/timing.lock taskset -c 1 bench/mapruntime/run.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-8}
bench="$build/bin/bench_game_mapruntime"
[ -x "$bench" ] || { echo "run.sh: $bench is not built" >&2; exit 1; }

names=(NewTickGrid/1000 NewTickGrid/5000 NewTickAllPairs/5000 WarmedNewTick/1000 WarmedNewTick/5000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for round in $(seq "$rounds"); do
    # The probe's time is per 65,536 loads, in us: ns per load is that times 1000 / 65536.
    "$bench" --benchmark_filter='^BM_CacheProbe/4$' --benchmark_format=csv 2>/dev/null |
        awk -F, -v r="$round" '$1 ~ /^"BM_/ { print r, 5, $4 * 1000 / 65536 }' >>"$work/times"
    if ((round % 2)); then order=(0 1 2 3 4); else order=(4 3 2 1 0); fi
    for i in "${order[@]}"; do
        "$bench" --benchmark_filter="^BM_${names[$i]}\$" --benchmark_format=csv 2>/dev/null |
            awk -F, -v i="$i" -v r="$round" '$1 ~ /^"BM_/ { print r, i, $4 }' >>"$work/times"
    done
done

# times: round, benchmark, CPU time in us per frame (for the probe, 5: ns per load).
awk -v rounds="$rounds" '
    { t[$1, $2] = $3 }
    function median(v, n,    s, i, j, x) {
        for (i = 1; i <= n; i++) s[i] = v[i]
        for (i = 2; i <= n; i++) { x = s[i]; for (j = i - 1; j >= 1 && s[j] > x; j--) s[j + 1] = s[j]; s[j + 1] = x }
        return n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
    }
    function row(label, a, b, c, g, p, q) {
        printf "%-7s %9.0f us %9.0f us %12.1f ms %10.2fx %15.1fx %9.0f ns\n", label, a, b, c / 1000, g, p, q
    }
    function table(title, first,    r, a, b, c, g, p, q, gm, pm, both) {
        printf "%s\n%-7s %12s %12s %15s %11s %16s %12s\n", title, "round", "1,000", "5,000", "all-pairs", "5,000/1,000", "all-pairs/5,000", "4 MB probe"
        for (r = 1; r <= rounds; r++) {
            a[r] = t[r, first]; b[r] = t[r, first + 1]; c[r] = t[r, 2]; g[r] = b[r] / a[r]; p[r] = c[r] / b[r]; q[r] = t[r, 5]
            gm += g[r] <= 5.5; pm += p[r] >= 60; both += g[r] <= 5.5 && p[r] >= 60
            row(r, a[r], b[r], c[r], g[r], p[r], q[r])
        }
        row("median", median(a, rounds), median(b, rounds), median(c, rounds), median(g, rounds), median(p, rounds), median(q, rounds))
        printf "goals: 5,000/1,000 at most 5.5x (%d of %d rounds), all-pairs/5,000 at least 60x (%d of %d), both in %d\n\n", gm, rounds, pm, rounds, both, rounds
    }
    END {
        table("The step from a new battle'"'"'s second frame on (BM_NewTickGrid)", 0)
        table("The step after 300 frames (BM_WarmedNewTick)", 3)
    }' "$work/times"

# The same goals measured in turns: each battle in a process of its own, a block of each a round.
"$bench" --benchmark_filter='^BM_SideBySide' --benchmark_format=csv 2>/dev/null | awk -F, '
    NR == 1 { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); at[$i] = i } next }
    $1 ~ /^"BM_/ {
        n = $at["iterations"]
        printf "Side by side, each battle in a process of its own, in turns (BM_SideBySide, %d rounds)\n", n
        printf "medians: 1,000 %.0f us, 5,000 %.0f us, all-pairs %.1f ms; 5,000/1,000 %.2fx, all-pairs/5,000 %.1fx\n",
            $at["us_1000"], $at["us_5000"], $at["us_allpairs"] / 1000, $at["ratio"], $at["allpairs_ratio"]
        printf "goals: 5,000/1,000 at most 5.5x (%d of %d rounds), all-pairs/5,000 at least 60x (%d of %d), both in %d\n",
            $at["ratio_met"], n, $at["allpairs_met"], n, $at["both_met"]
    }'
